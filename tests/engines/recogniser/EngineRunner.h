// Runs one utterance through an opened engine frame by frame, as the
// recognition session does, with the session's settings.
#pragma once

#include <filesystem>
#include <string>

#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr::testing {

// Returns the status of CloseSearchEngine, or the failing frame's status.
int runUtterance(SearchMemory& mem, const std::filesystem::path& wav);
// The recognised words of the best path in spoken order, "_SIL" left out, separated by spaces.
std::string recognisedWords(const SearchMemory& mem);

}  // namespace asr::testing
