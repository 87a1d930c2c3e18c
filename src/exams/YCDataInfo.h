#pragma once

#include <memory>
#include <string>

// The process-wide context of a timed test: which book, paper, exam and homework the pupil is working on.
// Written by the test screens and the homework hub, read by the paper list and the test player. No value is
// ever cleared; each keeps its last text until it is written again. Used on the main thread.
class YCDataInfo {
public:
    // The one instance, created on first use (safe from any thread) and never released.
    static YCDataInfo& sharedDataInfo();

    std::string currentExamId;
    std::string currentBookName;
    std::string currentPaperName;
    std::string currentHomeWorkId;
};
