// Seeded mutations of drawn cards (crops, blots, lines, noise) through the whole reading: no crash,
// no access outside an image (the sanitized build checks), and a wrong-shaped result never.
#include "cardscan/CardImages.h"
#include "cardscan/reader/AcrReader.h"

#include <gtest/gtest.h>

#include <random>

using namespace acr;
using cardtest::ImagePtr;
using cardtest::own;

namespace {

// A crop of the card from (x, y) of the given size, in the card's depth.
ImagePtr crop(const AcrImage& card, int x, int y, int w, int h) {
    ImagePtr out = own(createAcrImage(card.bitsPerPixel, w, h, nullptr));
    const int step = int(card.bitsPerPixel / 8);
    for (int j = 0; j < h; ++j)
        std::copy_n(card.data.data() + size_t(y + j) * card.bytesPerRow + size_t(x) * step, size_t(w) * step,
                    out->data.data() + size_t(j) * out->bytesPerRow);
    return out;
}

void mutate(AcrImage& image, std::mt19937& random) {
    const int step = int(image.bitsPerPixel / 8);
    auto any = [&](int n) { return int(random() % uint32_t(n)); };
    auto paint = [&](int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < image.width && y < image.height)
            std::fill_n(image.data.data() + size_t(y) * image.bytesPerRow + size_t(x) * step, step, v);
    };
    for (int k = any(4); k > 0; --k) { // blots
        const int cx = any(image.width), cy = any(image.height), r = 1 + any(40);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) paint(x, y, uint8_t(any(60)));
    }
    for (int k = any(4); k > 0; --k) { // lines
        const int x0 = any(image.width), y0 = any(image.height), x1 = any(image.width), y1 = any(image.height);
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i < n; ++i) paint(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n, 0);
    }
    if (any(3) == 0) // noise
        for (uint8_t& b : image.data) b = uint8_t(std::clamp(int(b) + any(81) - 40, 0, 255));
}

} // namespace

// The 3,000 seeds in six blocks of 500, each block a test of its own, so that the blocks can run side by side:
// under the sanitizers the 3,000 take longer than all the reader's other tests together.
constexpr uint32_t kSeeds = 3000;
constexpr uint32_t kSeedsPerBlock = 500;

class Mutation : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Mutation, MutatedCardsNeverCrashOrOverflowTheBuffers) {
    std::vector<ImagePtr> cards;
    for (uint32_t k = 0; k < 10; ++k) {
        cardgen::CardOptions options;
        options.width = 360;
        options.height = 640;
        options.seed = k + 1;
        options.depth = k % 2 ? 32 : 8;
        cards.push_back(cardtest::picture(cardgen::CardDrawer::draw(options)));
    }
    int read = 0;
    const uint32_t first = GetParam() * kSeedsPerBlock + 1;
    for (uint32_t seed = first; seed < first + kSeedsPerBlock; ++seed) {
        const ImagePtr& card = cards[seed % cards.size()];
        std::mt19937 random(seed);
        const bool whole = random() % 4 == 0;
        const int w = whole ? card->width : 1 + int(random() % uint32_t(card->width));
        const int h = whole ? card->height : 1 + int(random() % uint32_t(card->height));
        ImagePtr picture = crop(*card, int(random() % uint32_t(card->width - w + 1)),
                                int(random() % uint32_t(card->height - h + 1)), w, h);
        mutate(*picture, random);
        std::vector<uint16_t> number(12, 0xabcd);
        std::vector<uint8_t> answers(102, 0xab);
        AcrInformation information;
        const int32_t result = readAcrImage(picture.get(), {number.data(), 10, answers.data(), 100}, &information);
        ASSERT_TRUE(result == 0 || result == 1) << seed;
        EXPECT_EQ(number[10], 0xabcd) << seed;
        EXPECT_EQ(answers[100], 0xab) << seed;
        read += result;
    }
    RecordProperty("read", read);
}

INSTANTIATE_TEST_SUITE_P(SeedBlocks, Mutation, ::testing::Range(0u, kSeeds / kSeedsPerBlock));
