#pragma once

// The process environment as getenv() reads it.

#include <cstddef>
#include <unistd.h>

namespace testsupport {

// How many variables the process environment holds.
inline std::size_t environmentVariableCount()
{
    std::size_t count = 0;
    for (char** variable = environ; *variable; ++variable) ++count;
    return count;
}

} // namespace testsupport
