/*
 * Checks that QR codes come back as the exact texts they were made from, through the decoder alone
 * and through the fake camera. A text is turned into a PNG in a temporary folder, then either
 * decoded to a frame for the decoder or handed to the camera as a shot. For the camera, shots,
 * delegate and reading switch are set before it starts; the tests then move virtual time forward
 * and compare what has reached the shared log. A new picture is due every half second, the first
 * at once, and the last one repeats.
 */
#include "MediaTestSupport.h"
#include "platform/foundation/VirtualMainLoop.h"
#include "platform/media/FrameDecoder.h"
#include "platform/media/QrDecoder.h"
#include "support/media/FakeMediaDevices.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace media {
namespace qr_reading_test {

using test::CameraLog;

// The space, the quotes and the Chinese characters would show any loss or escaping on the way into
// the code and back.
const std::string kLink = "http://192.168.1.20:8080/listen/unit 7/第三课.mp3?a=1&b='2'";

class QrReadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests need no check of their
        // own for the encoder.
        if (!testsupport::haveQrEncoder())
            GTEST_SKIP() << "the qrencode command is not installed";
    }

    /// A PNG of a QR code holding `text`.
    std::string codePicture(const std::string& name, const std::string& text)
    {
        // The name becomes the file name, so two codes in one test need different names or the
        // second overwrites the first.
        const auto png = dir / (name + ".png");
        EXPECT_TRUE(testsupport::writeQrPng(png, text)) << text;
        return png.string();
    }

    CameraFrame codeFrame(const std::string& name, const std::string& text)
    {
        // ASSERT cannot be used in a function that returns a value. A failed decode is therefore
        // recorded, and an empty frame is returned so that the empty optional is never
        // dereferenced.
        auto frame = FrameDecoder::decodeFile(codePicture(name, text));
        EXPECT_TRUE(frame);
        return frame ? *frame : CameraFrame{};
    }

    // The delegate is whatever `log` points to at this moment, so a test with a log of its own
    // must assign it before calling this.
    std::shared_ptr<Camera> startCamera(std::vector<FakeShot> shots, bool readQr)
    {
        devices.setCameraShots(std::move(shots), 0.5);
        auto camera = devices.camera();
        camera->setDelegate(log);
        camera->setReadsQrCodes(readQr);
        EXPECT_TRUE(camera->startRunning());
        return camera;
    }

    // Advancing by 0 runs what is due now, such as the first picture after a start, without moving
    // the clock.
    void advance(double seconds) { main.loop->advance(fnd::seconds(seconds)); }

    // Declared first, so the loop is built before the devices and destroyed after them.
    fnd::test::VirtualMainLoop main;
    test::TempFolder dir;
    FakeMediaDevices devices;
    std::shared_ptr<CameraLog> log = std::make_shared<CameraLog>();
};

// Two pictures side by side on a white ground, each row padded by `padding` bytes.
CameraFrame sideBySide(const CameraFrame& left, const CameraFrame& right, int padding)
{
    CameraFrame frame;
    frame.width = left.width + right.width;
    frame.height = std::max(left.height, right.height);
    frame.bytesPerRow = frame.width * 4 + padding;
    // Filling with 0xFF makes everything opaque white, including the padding and the strip below
    // the shorter picture.
    frame.pixels.assign(std::size_t(frame.bytesPerRow) * std::size_t(frame.height), 0xFF);
    // Source and target rows have different strides, so the copy goes row by row. With widths of
    // 100 and 80 and a padding of 12, a target row is 732 bytes long and the right picture starts
    // at byte 400 of it.
    for (int y = 0; y < left.height; ++y)
        std::memcpy(&frame.pixels[std::size_t(y) * frame.bytesPerRow], &left.pixels[std::size_t(y) * left.bytesPerRow],
                    std::size_t(left.width) * 4);
    for (int y = 0; y < right.height; ++y)
        std::memcpy(&frame.pixels[std::size_t(y) * frame.bytesPerRow + std::size_t(left.width) * 4],
                    &right.pixels[std::size_t(y) * right.bytesPerRow], std::size_t(right.width) * 4);
    return frame;
}

TEST_F(QrReadingTest, DecoderReadsTextsExactly)
{
    // The long text makes a much denser code, and the last one holds control characters that must
    // not be trimmed or replaced.
    const std::vector<std::string> texts = {kLink, "听力材料：第三单元", std::string(600, 'x') + "end", "a\nb\tc"};
    QrDecoder decoder;
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(decoder.decode(codeFrame("code" + std::to_string(i), texts[i])), std::vector<std::string>{texts[i]})
            << texts[i];
}

TEST_F(QrReadingTest, DecoderFindsEveryCodeInPaddedRows)
{
    // Twelve bytes are three pixels. A decoder that took rows to be width * 4 bytes long would
    // slip three pixels further on every row and find nothing readable.
    const auto frame = sideBySide(codeFrame("one", "first code"), codeFrame("two", "second code"), 12);
    // The order in which codes are found is not part of the check, hence the sorting.
    auto texts = QrDecoder().decode(frame);
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first code", "second code"}));
}

TEST_F(QrReadingTest, DecoderReportsNothingForPlainOrShortFrames)
{
    QrDecoder decoder;
    CameraFrame white{64, 64, 64 * 4, std::vector<std::uint8_t>(64 * 64 * 4, 0xFF)};
    EXPECT_TRUE(decoder.decode(white).empty());
    EXPECT_TRUE(decoder.decode(CameraFrame{}).empty());

    auto cut = codeFrame("cut", "short buffer");
    // The frame still claims its full height, so the decoder has to compare the buffer with the
    // size before reading. The grey call below does the same with 10 bytes where 64 by 64 needs
    // 4096.
    cut.pixels.resize(cut.pixels.size() / 2);
    EXPECT_TRUE(decoder.decode(cut).empty());
    EXPECT_TRUE(decoder.decodeGrey(std::vector<std::uint8_t>(10, 0), 64, 64).empty());
}

TEST_F(QrReadingTest, DecoderReadsOnlyTheCodesInsideTheRegion)
{
    const auto frame = sideBySide(codeFrame("left", "left code"), codeFrame("right", "right code"), 8);
    struct Case {
        NormalisedRect region;
        std::vector<std::string> texts;
    };
    // Regions are fractions of the whole picture, given as x, y, width and height. The cases take
    // 0.5 as the seam, which holds while both pictures are equally wide; a much longer text on one
    // side would move it. Expected texts are listed in sorted order to match the sorted result.
    const std::vector<Case> cases = {
        {{0, 0, 1, 1}, {"left code", "right code"}},
        {{0, 0, 0.5, 1}, {"left code"}},
        {{0.5, 0, 0.5, 1}, {"right code"}},
        {{0.5, 0, 5, 5}, {"right code"}},  // cut off at the picture's edges
        {{0.25, 0, 0.5, 1}, {}},           // half of each
        {{1.2, 0, 0.5, 1}, {}},            // beside the picture
        {{0.3, 0.3, 0, 0}, {}},
    };
    QrDecoder decoder;
    for (const Case& c : cases) {
        auto texts = decoder.decode(frame, c.region);
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(texts, c.texts) << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
    }
}

TEST_F(QrReadingTest, FakeCameraReadsOnlyInsideItsRectangleOfInterest)
{
    const auto corner = dir / "corner.png", middle = dir / "middle.png";
    ASSERT_TRUE(testsupport::writeQrPngAt(corner, "in the corner", 600, 0, 0));
    ASSERT_TRUE(testsupport::writeQrPngAt(middle, "in the middle", 600, 250, 250));
    devices.setCameraShots({{corner.string()}, {middle.string()}}, 0.5);
    auto camera = devices.camera();
    EXPECT_EQ(camera->rectOfInterest(), (NormalisedRect{0, 0, 1, 1}));
    camera->setDelegate(log);
    camera->setReadsQrCodes(true);
    // The last two numbers are width and height, so this rectangle runs from 0.2 to the right and
    // bottom edges.
    camera->setRectOfInterest({0.2, 0.2, 0.8, 0.8});
    ASSERT_TRUE(camera->startRunning());
    advance(0);
    EXPECT_EQ(log->frames.size(), 1u);
    EXPECT_TRUE(log->codes.empty()) << "the corner lies outside";
    advance(0.5);
    EXPECT_EQ(log->codes, std::vector<std::string>{"in the middle"});
    // The change is made while the camera runs. The middle picture is shown again at the next
    // step, so its code would be logged a second time if the new rectangle were ignored.
    camera->setRectOfInterest({0, 0, 0.3, 0.3});
    advance(0.5);
    EXPECT_EQ(log->codes.size(), 1u) << "the middle lies outside now";
}

TEST_F(QrReadingTest, FakeCameraReportsTheCodeAfterItsPicture)
{
    // Frames and codes go into one list because the two separate lists of the base class cannot
    // show which came first. The base is still called so that those lists stay filled.
    struct OrderLog : CameraLog {
        std::vector<std::string> events;
        void cameraDidOutputFrame(Camera& c, const std::shared_ptr<const CameraFrame>& f) override
        {
            events.push_back("frame");
            CameraLog::cameraDidOutputFrame(c, f);
        }
        void cameraDidReadQrCode(Camera& c, const std::string& text) override
        {
            events.push_back(text);
            CameraLog::cameraDidReadQrCode(c, text);
        }
    };
    auto order = std::make_shared<OrderLog>();
    // `order` keeps the derived type for reading `events`, while `log` is what `startCamera`
    // passes on as the delegate.
    log = order;
    testsupport::writeFramePng(dir / "white.png", CameraFrame{64, 64, 64 * 4, std::vector<std::uint8_t>(64 * 64 * 4, 0xFF)});
    auto camera = startCamera({{(dir / "white.png").string()}, {codePicture("link", kLink)}}, true);
    advance(0);
    EXPECT_EQ(order->events, std::vector<std::string>{"frame"});  // a picture without a code reports nothing
    advance(0.5);
    EXPECT_EQ(order->events, (std::vector<std::string>{"frame", "frame", kLink}));
    advance(0.5);  // the camera stays on the last picture and reads it again
    EXPECT_EQ(log->codes, (std::vector<std::string>{kLink, kLink}));
}

TEST_F(QrReadingTest, FakeCameraReadsOnlyWhileSwitchedOn)
{
    auto camera = startCamera({{codePicture("link", kLink)}}, false);
    // Pictures come at 0, 0.5 and 1.0 seconds, which makes three. One more follows with reading on
    // and two after it is off again, which gives the six at the end.
    advance(1.0);
    EXPECT_EQ(log->frames.size(), 3u);
    EXPECT_TRUE(log->codes.empty());

    camera->setReadsQrCodes(true);
    advance(0.5);
    EXPECT_EQ(log->codes, std::vector<std::string>{kLink});
    camera->setReadsQrCodes(false);
    advance(1.0);
    EXPECT_EQ(log->codes.size(), 1u);
    EXPECT_EQ(log->frames.size(), 6u);
}

TEST_F(QrReadingTest, DelegateThatStopsOnTheFirstCodeHearsNoMore)
{
    struct StopOnFirst : CameraLog {
        void cameraDidReadQrCode(Camera& c, const std::string& text) override
        {
            CameraLog::cameraDidReadQrCode(c, text);
            // The stop comes from inside the callback, while the second code of the same picture
            // is still waiting to be reported.
            c.stopRunning();
        }
    };
    log = std::make_shared<StopOnFirst>();
    const auto both = sideBySide(codeFrame("one", "first code"), codeFrame("two", "second code"), 0);
    // Makes sure both codes can be read at all; otherwise the single code logged below would prove
    // nothing about stopping.
    ASSERT_EQ(QrDecoder().decode(both).size(), 2u);
    testsupport::writeFramePng(dir / "both.png", both);
    auto camera = startCamera({{(dir / "both.png").string()}}, true);
    // Long enough for four more pictures, had the camera gone on.
    advance(2.0);
    EXPECT_EQ(log->codes.size(), 1u);
    EXPECT_EQ(log->frames.size(), 1u);
    EXPECT_FALSE(camera->isRunning());
}

}  // namespace qr_reading_test
} // namespace media
