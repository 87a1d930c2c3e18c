#pragma once

#include "engines/assessment/memory/CFile.h"
#include "engines/assessment/files/SamplePool.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assess {

// The prompt pack "wavpathw.pac": spoken feedback clips in one file.
//
// Layout (little-endian): a 4-byte tag that readers ignore, then for clip number i (1-based) an
// index entry at byte 8i - 4 of two int32 values, the byte offset of its samples and their count,
// then the samples (int16, mono, 8000 Hz). Offsets and counts are stored plus a term proportional
// to the clip number, and the signs of samples at a pseudo-random step sequence seeded by the clip
// number are inverted. A clip with a count of 0 is absent.
//
// The pack holds three variants of ten clips: clip c (1..10) of variant v (0..2) is number 10v + c.
class PromptPack {
public:
    static constexpr const char* kFileName = "wavpathw.pac";
    static constexpr int kClipsPerVariant = 10;
    static constexpr int kVariants = 3;
    static constexpr int kClipCount = kClipsPerVariant * kVariants;

    static std::optional<PromptPack> open(const std::string& path);

    // The clip of that number with its scrambling undone; nothing when it is absent or damaged.
    std::optional<SamplePool> ReadWavepac(int number);

    // Writes a pack of clips: clips[i] is clip number i + 1; empty pools are written as absent.
    // The pack is written beside `path` and renamed over it: readers see the old pack or the whole
    // new one, never a part.
    static bool write(const std::string& path, const std::vector<SamplePool>& clips);

private:
    PromptPack(CFile in, uint64_t size) : in_(std::move(in)), size_(size) {}

    static uint32_t offsetTerm(int number);
    static uint32_t countTerm(int number);
    // Inverts the signs of the scrambled positions of a clip; its own inverse.
    static void flipSigns(std::vector<int16_t>& samples, int number);

    CFile in_;
    uint64_t size_ = 0;
};

}  // namespace assess
