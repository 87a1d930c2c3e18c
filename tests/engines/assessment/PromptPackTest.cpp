/*
 * Writes prompt packs into a temporary folder, reads them back clip by clip and compares the
 * samples with those written. One shared set of clips feeds the tests, which also look at the raw
 * bytes on disk, overwrite part of the index and replace a pack while a reader still holds it. The
 * byte offsets used here rest on the layout in which the count of clip n is stored at byte 8n.
 */
#include "engines/assessment/files/PromptPack.h"
#include "core/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <iterator>

namespace assess {
namespace prompt_pack_test {

std::vector<SamplePool> clips() {
    std::vector<SamplePool> all(PromptPack::kClipCount);
    for (int n = 1; n <= PromptPack::kClipCount; ++n) {
        if (n == 10) continue;  // absent
        // Clip n gets 50 + n samples falling by 37 from n * 1000, so clip 2 holds 52 samples that
        // start 2000, 1963. Length and content both depend on n, which makes a mix-up between
        // neighbouring clips visible.
        for (int i = 0; i < 50 + n; ++i) all[n - 1].samples.push_back(static_cast<int16_t>(n * 1000 - i * 37));
    }
    all[0].samples.push_back(-32768);
    return all;
}

TEST(PromptPack, ClipsRoundTripThroughTheScrambledPack) {
    const TempDir dir;
    const auto written = clips();
    const std::string p = dir.file("roundtrip.pac");
    ASSERT_TRUE(PromptPack::write(p, written));
    auto pack = PromptPack::open(p);
    ASSERT_TRUE(pack);
    for (int n = 1; n <= PromptPack::kClipCount; ++n) {
        SCOPED_TRACE(n);
        const auto clip = pack->ReadWavepac(n);
        // A clip written without samples reads back as absent, not as an empty pool.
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
    const TempDir dir;
    const auto written = clips();
    const std::string p = dir.file("scrambled.pac");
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
    const TempDir dir;
    const std::string p = dir.file("damaged.pac");
    ASSERT_TRUE(PromptPack::write(p, clips()));
    {
        // Opening with in and out together keeps the existing contents, where out alone would
        // truncate the pack. The inner block closes the stream, so the changed bytes reach the
        // file before open reads it.
        std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(8 * 3);  // clip 3's count
        const char huge[4] = {'\xff', '\xff', '\xff', '\x7f'};
        f.write(huge, 4);
    }
    auto pack = PromptPack::open(p);
    ASSERT_TRUE(pack);
    EXPECT_FALSE(pack->ReadWavepac(3));
    EXPECT_TRUE(pack->ReadWavepac(4));
    EXPECT_FALSE(PromptPack::open(dir.file("missing.pac")));
}

TEST(PromptPack, RewritingReplacesThePackWhole) {
    const TempDir dir;
    const std::string p = dir.file("pack.pac");
    const auto first = clips();
    ASSERT_TRUE(PromptPack::write(p, first));
    auto opened = PromptPack::open(p);  // a reader that opened the pack before the rewrite
    ASSERT_TRUE(opened);
    std::vector<SamplePool> second(PromptPack::kClipCount);
    second[0].samples.assign(5, 7);
    ASSERT_TRUE(PromptPack::write(p, second));
    // Clip 2 is empty in the second pack, so getting its first samples back shows that the earlier
    // reader still sees the old contents.
    const auto kept = opened->ReadWavepac(2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->samples, first[1].samples);
    const auto fresh = PromptPack::open(p)->ReadWavepac(1);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->samples, second[0].samples);
    EXPECT_FALSE(PromptPack::write(dir.file("missing/pack.pac"), first));
    // The failed write into a missing folder counts here too: it must neither create that folder
    // nor leave anything beside pack.pac.
    const auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 1);  // no temporary file left behind
}

}  // namespace prompt_pack_test
}  // namespace assess
