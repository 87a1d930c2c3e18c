#include <cstdio>

int main()
{
    std::puts("Parlora: the application starts headless; its window comes with the view kit.");
    return 0;
}
