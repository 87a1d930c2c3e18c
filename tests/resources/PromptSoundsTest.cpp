// The prompt sounds and the feedback prompt pack of the resource tree.
#include "engines/assessment/files/PromptPack.h"
#include "engines/assessment/files/WaveFile.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace prompt_sounds_test {

namespace fs = std::filesystem;

const fs::path kPrompts = fs::path(PARLORA_RESOURCES_DIR) / "wavpath";

// Everything starts at zero, so a file that can't be read or isn't a wave file fails the format
// check instead of showing leftover values.
struct WaveHeader {
    std::uint16_t format = 0, channels = 0;
    std::uint32_t rate = 0;
    std::uint16_t bits = 0;
    std::uint32_t dataBytes = 0;
};

// The fmt and data chunks of a RIFF wave file.
WaveHeader headerOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // These 12 bytes are "RIFF", a four-byte length that isn't used here, and "WAVE".
    char riff[12];
    WaveHeader header;
    if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
        return header;
    char id[4];
    std::uint32_t size = 0;
    // Each chunk starts with a four-byte id and a length. The length is read straight into an
    // integer, which fits the format's low-byte-first order on a little-endian machine.
    while (in.read(id, 4) && in.read(reinterpret_cast<char*>(&size), 4)) {
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // The whole chunk is read, whatever its length, so the stream then stands at the next
            // one. The fields used lie at offsets 0, 2, 4 and 14.
            std::string fmt(size, '\0');
            in.read(fmt.data(), size);
            std::memcpy(&header.format, fmt.data(), 2);
            std::memcpy(&header.channels, fmt.data() + 2, 2);
            std::memcpy(&header.rate, fmt.data() + 4, 4);
            std::memcpy(&header.bits, fmt.data() + 14, 2);
        } else if (std::memcmp(id, "data", 4) == 0) {
            // Takes the length the chunk declares and stops without reading the samples, so the
            // fmt chunk has to come before the data chunk to be seen.
            header.dataBytes = size;
            break;
        } else {
            // Chunks are padded to an even length and the pad byte isn't counted: a length of 5
            // means skipping 6. Without this, the next id would be read one byte off.
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return header;
}

// Valid for mono 16-bit sound only, as it divides by two bytes a sample: 8000 data bytes at a rate
// of 8000 are 4000 samples, or 0.5 seconds. A header without a rate gives 0 instead of a division
// by zero.
double seconds(const WaveHeader& header)
{
    return header.rate ? header.dataBytes / 2.0 / header.rate : 0;
}

TEST(PromptSoundsTest, EveryPromptIsMono16BitAt8000AndNotEmpty)
{
    const char* const names[] = {"Let's begin First sentence.wav",
                                 "Next one.wav",
                                 "One more time.wav",
                                 "Try it again.wav",
                                 "You have finished this session Here is the result.wav",
                                 "go_on.wav",
                                 "refuse.wav",
                                 "hi.wav",
                                 "3day.wav",
                                 "7day.wav",
                                 "blank.wav",
                                 "r_begin.wav",
                                 "r_stop.wav",
                                 "goodscore.wav",
                                 "poorscore.wav"};
    for (const char* name : names) {
        const WaveHeader header = headerOf(kPrompts / name);
        EXPECT_EQ(header.format, 1) << name;
        EXPECT_EQ(header.channels, 1) << name;
        EXPECT_EQ(header.bits, 16) << name;
        EXPECT_EQ(header.rate, 8000u) << name;
        EXPECT_GT(seconds(header), 0.1) << name;
        // The engine's own reader must accept the file too, not just the small parser above.
        EXPECT_TRUE(assess::WaveFile::ReadWaveFile((kPrompts / name).string())) << name;
    }
}

TEST(PromptSoundsTest, StopCueIsShortAndBlankIsHalfASecondOfSilence)
{
    // The stop cue plays between the recording's end and the next step: it must end within 0.5 s.
    EXPECT_LT(seconds(headerOf(kPrompts / "r_stop.wav")), 0.5);
    const auto blank = assess::WaveFile::ReadWaveFile((kPrompts / "blank.wav").string());
    ASSERT_TRUE(blank);
    // 4000 samples at 8000 a second make the half second.
    EXPECT_EQ(blank->count(), 4000);
    // An ASSERT stops at the first sample that isn't zero instead of reporting thousands of them.
    for (std::int16_t sample : blank->samples)
        ASSERT_EQ(sample, 0);
}

TEST(PromptSoundsTest, ThePackHoldsThirtySpokenClips)
{
    auto pack = assess::PromptPack::open((kPrompts / assess::PromptPack::kFileName).string());
    ASSERT_TRUE(pack);
    // Clip numbers run from 1 up to and including kClipCount.
    for (int number = 1; number <= assess::PromptPack::kClipCount; ++number) {
        const auto clip = pack->ReadWavepac(number);
        ASSERT_TRUE(clip) << number;
        EXPECT_GT(clip->count(), 4000) << "clip " << number << " is speech of at least half a second";
        // Length alone would let a silent clip pass, so samples beyond 1000 in either direction
        // are counted, and more than 400 of them are required. They needn't be adjacent.
        int loud = 0;
        for (std::int16_t sample : clip->samples)
            loud += std::abs(sample) > 1000 ? 1 : 0;
        EXPECT_GT(loud, 400) << "clip " << number << " is not silence";
    }
}

}  // namespace prompt_sounds_test
