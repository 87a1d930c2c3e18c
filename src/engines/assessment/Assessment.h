#pragma once

#include "engines/assessment/AResult.h"

#include <cstdint>

namespace assess {

// Scores the pupil's recording against the sentence's reference recording and meta bytes, writes
// "feedback.wav" beside the pupil's recording, and returns the result record. The prompt folder
// (ending with a separator) holds the prompt pack "wavpathw.pac"; it is copied.
AResult DiagnoseEmbeddedInterface1(const char* referencePath, const char* learnerPath, const char* meta,
                                   std::int32_t metaLength, const char* promptFolder);

// The whole assessment. distanceMode 1 selects the wider dead zone of the frame distances;
// feedbackAudio non-zero writes the feedback recording to feedbackPath; leadInCut non-zero drops
// the learner's first 100 ms; extraWords (apostrophe-separated, or nullptr) are lifted like small
// words. The spare arguments are not used.
AResult DiagnoseEmbedded(const char* referencePath, const char* learnerPath, const char* feedbackPath,
                         std::int32_t distanceMode, std::int32_t feedbackAudio, std::int32_t leadInCut,
                         std::int32_t spare, const char* extraWords, const char* meta, std::int32_t metaLength,
                         const char* spareText, std::int32_t* spareResult);

// The whole file in one tracked block of the process chain (no terminator added), its size stored
// in *length when given; nullptr when the file cannot be opened (length unchanged) or the block
// cannot be taken (length 0). Release it with chain_free.
char* ReadFile(const char* path, std::int32_t* length);

}  // namespace assess
