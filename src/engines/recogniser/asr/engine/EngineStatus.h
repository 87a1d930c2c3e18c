// Status codes of the recogniser engine's operations (100 is success).
#pragma once

namespace asr {

enum EngineStatus : int {
  eRecoEngineSuccess = 100,
  kSymbolSpaceFull = 101,     // symbol entries or state cells exhausted
  kWordEndSpaceFull = 102,    // word-end cells exhausted
  kTimeSpaceFull = 103,       // time cells exhausted
  kNoSearchArea = 200,
  kAllocationFailed = 202,
  kTooManyModels = 301,       // more models on the best path than the result holds
  kTooManyWords = 304,        // a best path of as many words as the result holds, or more
  kFrameLimit = 305,          // the searched-frame count reached 32767
  kNBestFull = 306,
  kModelLoadFailed = 400,
  kNoPath = 401,
  kMemoryTooSmall = 402,
  kAlignNetTooLarge = 602,
  kConfidenceOpenFailed = 605,
  kSymbolTablesFailed = 607,
};

// Whether the status says the search ran out of room rather than that the recording failed to match: its
// symbol, state, word-end or time cells were exhausted, it had no search area, the best path held more models
// or words than the result keeps, or the recording was longer than the frames it counts.
constexpr bool isOutOfRoom(int status) {
  switch (status) {
    case kSymbolSpaceFull:
    case kWordEndSpaceFull:
    case kTimeSpaceFull:
    case kNoSearchArea:
    case kTooManyModels:
    case kTooManyWords:
    case kFrameLimit:
      return true;
    default:
      return false;
  }
}

}  // namespace asr
