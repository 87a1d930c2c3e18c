#pragma once

#include <cstdint>

namespace assess {

// The correction constants of the sentence meta file. Counts, sample positions
// and text bytes are stored scrambled; the parser adds these constants to undo
// it, and the producer of meta files (MetaWriter, the lesson tools) subtracts
// them. They are deployment values: the host reads them from the deployment
// configuration (keys "assessment.meta.firstCount", "assessment.meta.secondCount",
// "assessment.meta.text", "assessment.meta.startSample", "assessment.meta.endSample")
// and installs them with configure() before the first assessment; the defaults
// below serve where a key is missing.
//   firstCount   added (16-bit) to the first count field, giving P + W
//   secondCount  added (16-bit) to the second count field, giving P - W
//   text         added (8-bit, wrapping) to every text byte
//   startSample  added (32-bit) to every stored phone start sample
//   endSample    added (32-bit) to every stored phone end sample
struct MetaScrambling {
    std::int16_t firstCount = 7919;
    std::int16_t secondCount = -4021;
    std::uint8_t text = 0x5B;
    std::int32_t startSample = 104729;
    std::int32_t endSample = -86243;

    // The process-wide constants the parser uses.
    static const MetaScrambling& current();
    static void configure(const MetaScrambling& values);
};

}  // namespace assess
