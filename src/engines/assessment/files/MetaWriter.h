#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engines/assessment/files/MetaScrambling.h"

namespace assess {

// Writes sentence meta files (the producer side of ParseMeta_f), for the
// lesson tools and for tests.
class MetaWriter {
public:
    struct Phone {
        std::string letters;     // a consecutive run of the word's letters
        std::int32_t start = 0;  // samples of the 8000 Hz reference
        std::int32_t end = 0;
        double weight = 1.0;     // stored in Q13
    };
    struct Word {
        std::string text;
        std::vector<Phone> phones;
    };

    // The meta bytes of the words, scrambled with `scrambling`. Each word's
    // phones must follow one another without gaps and end with the word's last
    // letter. Throws std::invalid_argument when the words cannot be written in
    // the format (phones that do not tile the word, letter positions that
    // would read back as another layout, counts beyond 16 bits).
    static std::vector<std::uint8_t> write(const std::vector<Word>& words,
                                           const MetaScrambling& scrambling = MetaScrambling::current());
};

}  // namespace assess
