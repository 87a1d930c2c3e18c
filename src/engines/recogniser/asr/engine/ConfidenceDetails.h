// GetDetails: a text of the utterance's word and phone confidences as the
// post-utterance adaptation left them, mapped to 0..100:
// "{ [word (phone,score)... wordScore| wordConfidence ]... utteranceScore | confidence} <firstSample,lastSample".
// "{ 10 | 10}<" when no word outside the "_" words was recognised, and
// "{ 35 | 35} <..." when the alignment failed.
#pragma once

#include <string>

#include "engines/recogniser/asr/engine/SearchMemory.h"

namespace asr {

std::string GetDetails(const SearchMemory& mem);

}  // namespace asr
