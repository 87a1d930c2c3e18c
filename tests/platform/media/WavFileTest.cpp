/*
 * Checks that sounds survive being written and read as WAV, that other sample formats are turned
 * into 16-bit samples, and that malformed files are refused with a telling reason. Apart from the
 * round trip, the sox file and the missing file, the input is built in memory: `header` lays out
 * the start of a file, the tests append samples or spoil it, and `WavFile::parse` returns the
 * sound or throws a MediaError. The header states whatever length it is told, whether or not that
 * many bytes follow, and several cases rely on this.
 */
#include "MediaTestSupport.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

namespace media {
namespace wav_file_test {

// Returns 44 bytes that end just where the samples belong. A block align or byte rate of 0 means
// "work it out", so neither can be forced to zero; one 16-bit channel at 8000 Hz gets 2 and 16000.
std::string header(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                   std::uint32_t dataBytes, std::uint16_t blockAlign = 0, std::uint32_t byteRate = 0)
{
    if (!blockAlign)
        blockAlign = std::uint16_t(channels * bits / 8);
    if (!byteRate)
        byteRate = rate * blockAlign;
    // The four underscores stand where the RIFF length belongs. The reader accepts them, so that
    // field does not have to be right.
    std::string out = "RIFF____WAVEfmt ";
    // Writes the lowest `n` bytes of `v`, least significant first, as RIFF files require: 8000 is
    // 0x1F40 and comes out as 40 1F 00 00.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(char((v >> (8 * i)) & 0xFF));
    };
    // The length of the format chunk, counting only the fields after it: 2 + 2 + 4 + 4 + 2 + 2.
    put(16, 4);
    put(tag, 2);
    put(channels, 2);
    put(rate, 4);
    put(byteRate, 4);
    put(blockAlign, 2);
    put(bits, 2);
    out += "data";
    put(dataBytes, 4);
    return out;
}

TEST(WavFileTest, WritesAndReadsBackSamplesAndFormat)
{
    test::TempFolder dir;
    const PcmAudio audio = test::tone(44100, 2, 0.25);
    WavFile::write(dir / "a.wav", audio);

    const WavInfo info = WavFile::readInfo(dir / "a.wav");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.channels, 2);
    // The writer adds no extra chunks: 12 bytes of RIFF header, 24 of format chunk and 8 of data
    // header.
    EXPECT_EQ(info.dataOffset, 44u);
    EXPECT_NEAR(info.duration(), 0.25, 1e-4);

    const PcmAudio back = WavFile::read(dir / "a.wav");
    EXPECT_EQ(back.sampleRate, 44100);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, audio.samples);
}

TEST(WavFileTest, ReadsSoxOutputWithExtraChunks)
{
    test::TempFolder dir;
    const auto path = dir / "sox.wav";
    // A run that does not succeed skips the test. Half a second at 22050 Hz gives the 11025 frames
    // expected below.
    if (!test::run("sox -R -n -r 22050 -c 1 -b 16 -e signed-integer '" + path.string() + "' synth 0.5 sine 300"))
        GTEST_SKIP() << "sox is not installed";
    const PcmAudio audio = WavFile::read(path);
    EXPECT_EQ(audio.sampleRate, 22050);
    EXPECT_EQ(audio.frameCount(), 11025u);
}

TEST(WavFileTest, SkipsUnknownChunksAndPadding)
{
    // The length is given because the bytes contain zeros, at which a plain literal would end.
    // They are the two samples 1 and 2.
    const std::string samples("\x01\x00\x02\x00", 4);
    std::string bytes = header(1, 1, 8000, 16, 4);
    // An odd-length chunk with its pad byte between "fmt " and "data".
    bytes.insert(36, std::string("LIST\x03\x00\x00\x00" "abc\0", 12));
    // The chunk put in at byte 36 states a length of 3 but takes up 4 bytes, so the samples now
    // start at 56. Without skipping the pad byte, the reader would look for "data" one byte too
    // early.
    bytes += samples;
    const PcmAudio audio = WavFile::parse(bytes);
    ASSERT_EQ(audio.samples.size(), 2u);
    EXPECT_EQ(audio.samples[1], 2);
}

TEST(WavFileTest, ReadsOtherSampleSizesAndFloatsAsSixteenBitSamples)
{
    // Full scale down, a quarter up, silence: as 16-bit samples -32768, 8192, 0.
    auto bytesOf = [](auto value) {
        // Copies the value as it lies in memory, so the float cases need a little-endian machine.
        std::string out(sizeof value, '\0');
        std::memcpy(out.data(), &value, sizeof value);
        return out;
    };
    struct Case {
        const char* name;
        std::uint16_t tag, bits;
        std::string samples;
    };
    // The quarter shows each conversion: 8-bit samples are centred on 128, so 0xA0 is 32, times
    // 256 is 8192; 24-bit 0x200000 loses its low 8 bits and becomes 0x2000; the float 0.25 times
    // 32768 is the same.
    const Case cases[] = {
        {"8-bit unsigned", 1, 8, std::string("\x00\xa0\x80", 3)},
        {"24-bit", 1, 24, std::string("\x00\x00\x80" "\x00\x00\x20" "\x00\x00\x00", 9)},
        {"32-bit", 1, 32, std::string("\x00\x00\x00\x80" "\x00\x00\x00\x20" "\x00\x00\x00\x00", 12)},
        {"32-bit float", 3, 32, bytesOf(-1.0f) + bytesOf(0.25f) + bytesOf(0.0f)},
        {"64-bit float", 3, 64, bytesOf(-1.0) + bytesOf(0.25) + bytesOf(0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PcmAudio audio = WavFile::parse(header(c.tag, 1, 16000, c.bits, std::uint32_t(c.samples.size())) + c.samples);
        EXPECT_EQ(audio.sampleRate, 16000);
        EXPECT_EQ(audio.samples, (std::vector<std::int16_t>{-32768, 8192, 0}));
    }
    // Floats beyond full scale are clipped, and what is not a number is silence.
    const std::string loud = bytesOf(2.0f) + bytesOf(std::nanf(""));
    EXPECT_EQ(WavFile::parse(header(3, 1, 8000, 32, 8) + loud).samples, (std::vector<std::int16_t>{32767, 0}));
}

TEST(WavFileTest, DropsATrailingPartialFrame)
{
    // A stereo 16-bit frame takes 4 bytes, so 6 bytes hold one frame and half of another. The
    // stated length is 6 as well, which keeps this apart from data running past the end.
    const std::string bytes = header(1, 2, 8000, 16, 6) + std::string(6, '\x01');
    EXPECT_EQ(WavFile::parse(bytes).frameCount(), 1u);
}

// `name` labels the test and `reason` is a piece of the expected message, so rewording an error in
// the reader can fail these cases.
struct BadHeader {
    const char* name;
    std::string bytes;
    const char* reason;
};

class WavValidationTest : public ::testing::TestWithParam<BadHeader> {};

TEST_P(WavValidationTest, RefusesWithReason)
{
    // The message matters as well as the type, hence the catch. An exception of another type is
    // not caught here and fails the test.
    try {
        WavFile::parse(GetParam().bytes);
        FAIL() << "accepted " << GetParam().name;
    } catch (const MediaError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
}

std::string body(std::size_t n) { return std::string(n, '\0'); }

// Block aligns are passed where the computed one would be off too: 12 bits would give 1, and no
// channels would give 0. The length 0xFFFFFFFF matters because adding it to an offset of 44 in 32
// bits wraps round to 43, which would seem to lie inside the file.
INSTANTIATE_TEST_SUITE_P(
    Headers, WavValidationTest,
    ::testing::Values(
        BadHeader{"empty", "", "empty file"},
        BadHeader{"other RIFF", "RIFF____AVI LIST", "not a RIFF WAVE"},
        BadHeader{"a-law samples", header(6, 1, 8000, 8, 4) + body(4), "not linear PCM"},
        BadHeader{"12-bit", header(1, 1, 8000, 12, 4, 2) + body(4), "12 bits is not supported"},
        BadHeader{"16-bit float", header(3, 1, 8000, 16, 4) + body(4), "16 bits is not supported"},
        BadHeader{"no channels", header(1, 0, 8000, 16, 4, 2) + body(4), "channel count"},
        BadHeader{"nine channels", header(1, 9, 8000, 16, 18) + body(18), "channel count"},
        BadHeader{"zero rate", header(1, 1, 0, 16, 4) + body(4), "sample rate"},
        BadHeader{"huge rate", header(1, 1, 1000000, 16, 4) + body(4), "sample rate"},
        BadHeader{"wrong block align", header(1, 1, 8000, 16, 4, 4) + body(4), "inconsistent"},
        BadHeader{"wrong byte rate", header(1, 1, 8000, 16, 4, 2, 8000) + body(4), "inconsistent"},
        BadHeader{"data longer than file", header(1, 1, 8000, 16, 1000) + body(4), "past the end"},
        BadHeader{"data length 0xFFFFFFFF", header(1, 1, 8000, 16, 0xFFFFFFFFu) + body(4), "past the end"},
        BadHeader{"no data chunk", header(1, 1, 8000, 16, 0).substr(0, 36), "no data chunk"},
        BadHeader{"no format chunk", std::string("RIFF____WAVEdata\x02\x00\x00\x00\x00\x00", 22),
                  "no format chunk"},
        BadHeader{"short format chunk", std::string("RIFF____WAVEfmt \x04\x00\x00\x00\x01\x00\x01\x00", 24),
                  "too short"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "16-bit float" becomes
        // "16_bit_float". Names must still differ after that.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(WavFileTest, MissingFileIsAnError)
{
    // Both ways of reading from disk must report the missing file by throwing, not by returning an
    // empty result.
    EXPECT_THROW(WavFile::readInfo("/nonexistent/x.wav"), MediaError);
    EXPECT_THROW(WavFile::read("/nonexistent/x.wav"), MediaError);
}

}  // namespace wav_file_test
} // namespace media
