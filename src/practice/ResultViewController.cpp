#include "practice/ResultViewController.h"

ResultViewController::ResultViewController() = default;

ResultViewController::ResultViewController(int tab)
    : showType_(tab == 1 ? PhoneHomework : tab == 2 ? MyScores : WebsiteHomework)
{
}
