// The card reader's filters and stages on a drawn 720 × 1280 card, one core. The goal for the whole
// image chain (createAcrImages) is under 15 ms.
#include "acrread/AcrPicture.h"
#include "cardgen/CardDrawer.h"
#include "cardscan/screens/CardSnapshot.h"
#include "cardscan/reader/AcrImages.h"
#include "cardscan/reader/AcrReader.h"
#include "platform/media/CameraFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using ImagePtr = acrread::AcrImagePtr;

// The fixed seed makes equal arguments draw the same card, so timings can be compared between
// runs. Depth 8 gives the gray picture and 32 the BGRA one.
ImagePtr card(int depth, int width = 720, int height = 1280, bool fold = false) {
    cardgen::CardOptions options;
    options.depth = depth;
    options.width = width;
    options.height = height;
    options.seed = 11;
    options.perturbation.fold = fold;
    return acrread::acrImageOf(cardgen::CardDrawer::draw(options));
}

// The images of the chain, made once.
struct Chain {
    // Members are initialised in the order they are declared, and each step reads the ones before
    // it: mean needs gray, background needs mean, equal needs both, detection needs equal. Moving
    // a line up would hand a pointer that is not yet set to its filter.
    ImagePtr gray = card(8), bgra = card(32);
    ImagePtr mean{acr::getMeanFilterAcrImage(gray.get()), acr::deleteAcrImage};
    ImagePtr background{acr::getDocBackgroundAcrImage(mean.get(), 3), acr::deleteAcrImage};
    ImagePtr equal{acr::getEqualBrightnessAcrImage(mean.get(), background.get()), acr::deleteAcrImage};
    ImagePtr detection{acr::getBinaryAcrImageOtsu(equal.get()), acr::deleteAcrImage};
};

const Chain& chain() {
    // Built at the first call and kept until the process ends, so the benchmarks share one set of
    // inputs and must not change it.
    static const Chain c;
    return c;
}

// Takes ownership of the image that make returns and deletes it within the loop, so the figure
// covers allocation and release as well as the filter. Without the delete, each pass would leave a
// whole image behind.
void timeImage(benchmark::State& state, const std::function<acr::AcrImage*()>& make) {
    for (auto _ : state) {
        acr::AcrImage* image = make();
        benchmark::DoNotOptimize(image);
        acr::deleteAcrImage(image);
    }
}

void BM_Gray(benchmark::State& s) { timeImage(s, [] { return acr::getGrayAcrImage(chain().bgra.get()); }); }
void BM_MeanFilter(benchmark::State& s) { timeImage(s, [] { return acr::getMeanFilterAcrImage(chain().gray.get()); }); }
// A third of the card each way: 720 / 3 = 240 and 1280 / 3 = 426 after rounding down.
void BM_Stretch(benchmark::State& s) { timeImage(s, [] { return acr::getStretchGrayAcrImage(chain().mean.get(), 240, 426); }); }
void BM_DocBackground(benchmark::State& s) { timeImage(s, [] { return acr::getDocBackgroundAcrImage(chain().mean.get(), 3); }); }
void BM_EqualBrightness(benchmark::State& s) {
    timeImage(s, [] { return acr::getEqualBrightnessAcrImage(chain().mean.get(), chain().background.get()); });
}
void BM_Otsu(benchmark::State& s) { timeImage(s, [] { return acr::getBinaryAcrImageOtsu(chain().equal.get()); }); }
void BM_BinaryBackground(benchmark::State& s) {
    timeImage(s, [] { return acr::getBinaryAcrImageBkg(chain().mean.get(), chain().background.get(), 10); });
}

// The picture is only borrowed and serves each pass again; the set of images made from it is
// deleted inside the timed loop.
void timeChain(benchmark::State& state, const acr::AcrImage* picture) {
    for (auto _ : state) {
        acr::AcrImages* images = acr::createAcrImages(picture);
        benchmark::DoNotOptimize(images);
        acr::deleteAcrImages(images);
    }
}
void BM_CreateAcrImagesGray(benchmark::State& s) { timeChain(s, chain().gray.get()); }
void BM_CreateAcrImagesBgra(benchmark::State& s) { timeChain(s, chain().bgra.get()); }

// The frame, corner and layout stages on a fresh copy of the detection image each time.
void BM_FrameCornersLayout(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // The copy is made with the clock stopped, so only the stages below are timed.
        acr::AcrImage detection = *chain().detection;
        state.ResumeTiming();
        // The line is deleted at once, as only the time to find it matters here. The corners have
        // to live until getLocations has read them.
        acr::deleteAcrLine(acr::getHorizon(&detection));
        acr::AcrCorners* corners = acr::getCorners(&detection);
        acr::AcrLocations locations;
        benchmark::DoNotOptimize(acr::getLocations(&detection, corners, &locations));
        acr::deleteAcrCorners(corners);
    }
}

// One whole reading per frame, as the scan screen does every 3 s (goal under 20 ms at 720 × 1280,
// under 40 ms at 1080 × 1920).
void timeReading(benchmark::State& state, const acr::AcrImage* picture) {
    // Both buffers are allocated once, outside the timing. Their sizes are passed again beside the
    // pointers as 512 and 1024, so a change to one has to be made to the other.
    std::vector<uint16_t> number(512);
    std::vector<uint8_t> answers(1024);
    for (auto _ : state) benchmark::DoNotOptimize(acr::readAcrImage(picture, {number.data(), 512, answers.data(), 1024}, nullptr));
}
void BM_ReadGray(benchmark::State& s) { timeReading(s, chain().gray.get()); }
void BM_ReadBgra(benchmark::State& s) { timeReading(s, chain().bgra.get()); }
const ImagePtr& bigCard() {
    // Shared by the plain and the scaled 1080 × 1920 readings. Both ask for it before their loop
    // starts, so the drawing is not timed.
    static const ImagePtr big = card(8, 1080, 1920);
    return big;
}
void BM_Read1080(benchmark::State& s) { timeReading(s, bigCard().get()); }
// A folded 1080 × 1920 card: its crease is found and cleared before the strips are read.
void BM_ReadFolded1080(benchmark::State& s) {
    static const ImagePtr folded = card(8, 1080, 1920, true);
    timeReading(s, folded.get());
}
// A 1080 × 1920 card scaled to 720 × 1280 first.
void BM_ReadScaledFrom1080(benchmark::State& s) {
    const ImagePtr& big = bigCard();
    std::vector<uint16_t> number(512);
    std::vector<uint8_t> answers(1024);
    for (auto _ : s) {
        // Scaling stays inside the loop because its cost is part of what is measured, to be set
        // against reading the large card directly.
        acr::AcrImage* scaled = acr::getStretchGrayAcrImage(big.get(), 720, 1280);
        benchmark::DoNotOptimize(acr::readAcrImage(scaled, {number.data(), 512, answers.data(), 1024}, nullptr));
        acr::deleteAcrImage(scaled);
    }
}
// The scan screen's path: a 1080 × 1920 BGRA camera frame made a reader image, scaled and read
// (CardSnapshot::read). Goal: under 40 ms on one core.
void BM_ScreenFrame1080(benchmark::State& s) {
    cardgen::CardOptions options;
    options.width = 1080;
    options.height = 1920;
    options.depth = 32;
    const cardgen::DrawnCard card = cardgen::CardDrawer::draw(options);
    // The third value is the row length in bytes, four per pixel: 1080 * 4 = 4320. It has to
    // follow the depth of 32 chosen above.
    const media::CameraFrame frame{card.width, card.height, card.width * 4, card.pixels};
    for (auto _ : s) benchmark::DoNotOptimize(CardSnapshot::read(&frame));
}
// A frame with no card: dense print (many short runs in every probe) and camera noise.
void BM_ReadNoCard(benchmark::State& s) {
    static const ImagePtr frame = [] {
        ImagePtr image(acr::createAcrImage(8, 720, 1280, nullptr), acr::deleteAcrImage);
        // A fixed start value gives the same noise in each run.
        uint32_t state = 12345;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) {
                state = state * 1664525u + 1013904223u;
                // Dark marks fill the first 3 of every 9 rows and the first 4 of every 7 columns,
                // so a printed row alternates 4 dark pixels with 3 light ones.
                const bool print = (y % 9 < 3) && (x % 7 < 4);
                // The top four bits of state add 0 to 15, giving 40 to 55 for print and 215 to 230
                // for paper, so the byte cannot overflow. Rows are stepped by bytesPerRow, which
                // need not equal the width.
                image->data[size_t(y) * image->bytesPerRow + x] = uint8_t((print ? 40 : 215) + (state >> 28));
            }
        return image;
    }();
    timeReading(s, frame.get());
}

} // namespace

// Benchmarks run in the order they are registered. This one calls chain() before its loop, so in a
// full run the shared images are already built when the single filters, which call chain() inside
// theirs, are timed.
BENCHMARK(BM_ReadGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFolded1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadScaledFrom1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenFrame1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNoCard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Gray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Stretch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EqualBrightness)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Otsu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BinaryBackground)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAcrImagesGray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateAcrImagesBgra)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCornersLayout)->Unit(benchmark::kMillisecond);
