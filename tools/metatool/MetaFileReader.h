#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engines/assessment/files/MetaScrambling.h"
#include "engines/assessment/files/MetaWriter.h"

// Reads a sentence meta file back into its words and phones, straight from
// the file layout (independent of the engine's parser, so each checks the
// other). Every count and position is checked against the file.
class MetaFileReader {
public:
    // The words, or nothing with `error` set.
    static std::optional<std::vector<assess::MetaWriter::Word>> read(const std::vector<std::uint8_t>& bytes,
                                                                     const assess::MetaScrambling& scrambling,
                                                                     std::string& error);
};
