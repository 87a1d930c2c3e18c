#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace testsupport {

// What a finished command left: its exit status (-1 when it could not start or was killed for taking too
// long) and what it printed on its standard output.
struct ProcessResult {
    int status = -1;
    std::string output;
};

// Runs `arguments` (the program first, looked up in PATH) with standard error appended to `errorFile`
// (or dropped), and kills it when it runs longer than `timeout`.
ProcessResult runProcess(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                         const std::string& errorFile = {});

} // namespace testsupport
