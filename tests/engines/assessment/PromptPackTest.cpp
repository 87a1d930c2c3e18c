#include "engines/assessment/PromptPack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>

namespace assess {
namespace {

std::string packPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("promptpack-test-" + name)).string();
}

std::vector<SamplePool> clips() {
    std::vector<SamplePool> all(PromptPack::kClipCount);
    for (int n = 1; n <= PromptPack::kClipCount; ++n) {
        if (n == 10) continue;  // absent
        for (int i = 0; i < 50 + n; ++i) all[n - 1].samples.push_back(static_cast<int16_t>(n * 1000 - i * 37));
    }
    all[0].samples.push_back(-32768);
    return all;
}

TEST(PromptPack, ClipsRoundTripThroughTheScrambledPack) {
    const auto written = clips();
    const std::string p = packPath("roundtrip.pac");
    ASSERT_TRUE(PromptPack::write(p, written));
    auto pack = PromptPack::open(p);
    ASSERT_TRUE(pack);
    for (int n = 1; n <= PromptPack::kClipCount; ++n) {
        SCOPED_TRACE(n);
        const auto clip = pack->ReadWavepac(n);
        if (n == 10) {
            EXPECT_FALSE(clip);
            continue;
        }
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->samples, written[n - 1].samples);
    }
    EXPECT_FALSE(pack->ReadWavepac(0));
    EXPECT_FALSE(pack->ReadWavepac(PromptPack::kClipCount + 1));
}

TEST(PromptPack, StoredIndexAndSamplesAreScrambled) {
    const auto written = clips();
    const std::string p = packPath("scrambled.pac");
    ASSERT_TRUE(PromptPack::write(p, written));
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 8 * 2, 4);  // clip 2's count
    EXPECT_NE(count, written[1].count());
    const std::string plain(reinterpret_cast<const char*>(written[1].samples.data()), 2 * written[1].samples.size());
    EXPECT_EQ(bytes.find(plain), std::string::npos);
}

TEST(PromptPack, DamagedIndexOrMissingPackReadsNothing) {
    const std::string p = packPath("damaged.pac");
    ASSERT_TRUE(PromptPack::write(p, clips()));
    {
        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(8 * 3);  // clip 3's count
        const char huge[4] = {'\xff', '\xff', '\xff', '\x7f'};
        f.write(huge, 4);
    }
    auto pack = PromptPack::open(p);
    ASSERT_TRUE(pack);
    EXPECT_FALSE(pack->ReadWavepac(3));
    EXPECT_TRUE(pack->ReadWavepac(4));
    EXPECT_FALSE(PromptPack::open(packPath("missing.pac")));
}

}  // namespace
}  // namespace assess
