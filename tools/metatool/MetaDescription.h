#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

#include "engines/assessment/files/MetaScrambling.h"
#include "engines/assessment/files/MetaWriter.h"

namespace fnd {
class Configuration;
}

// The JSON form of a sentence meta:
// {"words": [{"text": "GOOD", "phones": [{"letters": "G", "start": 1200, "end": 1900, "weight": 1.0}]}]}
class MetaDescription {
public:
    // Throws std::invalid_argument (or a JSON error) for a malformed description.
    static std::vector<assess::MetaWriter::Word> fromJson(const nlohmann::json& description);
    static nlohmann::json toJson(const std::vector<assess::MetaWriter::Word>& words);
    // The scrambling constants of the deployment ("assessment.meta.*"), the
    // engine's defaults where a key is missing.
    static assess::MetaScrambling scrambling(const fnd::Configuration& configuration);
};
