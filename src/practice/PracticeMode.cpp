/*
 * Pure functions over a mode number, with no state of their own; normalised() maps unknown
 * numbers, while the others take theirs as it stands.
 */
#include "practice/PracticeMode.h"

namespace practice::mode {

std::int64_t normalised(std::int64_t readMode)
{
    // 5 becomes 1, 7 stays 7, and numbers below -1 pass unchanged.
    return readMode >= 4 && readMode != kReadThrough ? kSmart : readMode;
}

bool isManual(std::int64_t readMode)
{
    return readMode == kListenSpeakApart || readMode == kSingleSentence;
}

bool isAutomatic(std::int64_t readMode)
{
    return readMode > 0;
}

std::string title(std::int64_t readMode)
{
    switch (readMode) {
    case kListenSpeakApart: return "听说分离";
    case kSingleSentence: return "单句模式";
    case kSmart: return "智能模式";
    case kQuick: return "快速模式";
    case kRecitation: return "背诵模式";
    case kReadThrough: return "通读模式";
    default: return {};
    }
}

}  // namespace practice::mode
