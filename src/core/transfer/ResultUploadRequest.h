#pragma once

#include <string>
#include <vector>

class AppInfo;
class Result;

// The score report of a result: follow-read scores go as type 33 ("multiScore", answered as
// 32), dictation scores as type 34, every other kind as type 3, each with its parameter list.
struct ResultUploadRequest {
    int type = 0;
    std::vector<std::string> parameters;

    static ResultUploadRequest forResult(const Result& result, const AppInfo& account);
    // The practice mode's code on the server: 1 "11", 2 "12", 3 "9", 7 "13", else "-1".
    static std::string modeCode(std::int64_t readMode);
};
