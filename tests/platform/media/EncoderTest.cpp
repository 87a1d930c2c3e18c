/*
 * Checks the MP3 and AMR encoders and the MP3 duration reader on generated tones and synthesised
 * speech. Encoded MP3s go back through sox to compare rate, channels and length, while AMR output
 * is checked mainly by its byte layout. Where an outside program is needed and absent, the test or
 * that step is skipped, and files live in a folder removed with the test.
 */
#include "MediaTestSupport.h"
#include "platform/media/AmrEncoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/Mp3Info.h"
#include "platform/media/WavFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace media {
namespace {

std::string slurp(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Decodes an MP3 with sox and returns the decoded audio.
PcmAudio decodeWithSox(const test::TempFolder& dir, const std::filesystem::path& mp3)
{
    const auto wav = dir / "decoded.wav";
    if (!test::run("sox -R '" + mp3.string() + "' -b 16 -e signed-integer '" + wav.string() + "'"))
        throw std::runtime_error("sox cannot decode the MP3");
    return WavFile::read(wav);
}

struct Mp3Case {
    const char* name;
    int inputRate;
    int inputChannels;
    Mp3Encoder::Settings settings;
    // The rate expected after decoding, which differs from inputRate when the settings resample,
    // as from 22050 to 8000 Hz.
    int decodedRate;
};

class Mp3RoundTripTest : public ::testing::TestWithParam<Mp3Case> {};

TEST_P(Mp3RoundTripTest, DecodesToTheSameDuration)
{
    if (!test::run("sox --version"))
        GTEST_SKIP() << "sox is not installed";
    test::TempFolder dir;
    const auto& c = GetParam();
    WavFile::write(dir / "in.wav", test::tone(c.inputRate, c.inputChannels, 2.0));
    Mp3Encoder(c.settings).encodeFile(dir / "in.wav", dir / "out.mp3");

    const PcmAudio decoded = decodeWithSox(dir, dir / "out.mp3");
    EXPECT_EQ(decoded.sampleRate, c.decodedRate);
    EXPECT_EQ(decoded.channels, 1);
    // MP3 stores whole frames and adds encoder delay and padding, so the length need not match
    // exactly; one frame at 8000 Hz is 576 samples, or 72 ms.
    EXPECT_NEAR(decoded.duration(), 2.0, 0.25);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Mp3RoundTripTest,
    ::testing::Values(Mp3Case{"practice8k", 8000, 1, Mp3Encoder::practiceSettings(), 8000},
                      Mp3Case{"answer44k", 44100, 1, Mp3Encoder::testAnswerSettings(), 44100},
                      Mp3Case{"answerFromStereo", 44100, 2, Mp3Encoder::testAnswerSettings(), 44100},
                      Mp3Case{"practiceFrom22k", 22050, 1, Mp3Encoder::practiceSettings(), 8000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3EncoderTest, SkippedFramesShortenTheMp3)
{
    if (!test::run("sox --version"))
        GTEST_SKIP() << "sox is not installed";
    test::TempFolder dir;
    Mp3Encoder::Settings settings = Mp3Encoder::practiceSettings();
    settings.skipFrames = 8000;  // one second
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // sox reads them. Of 24000 samples 8000 are skipped, leaving 16000, or 2 seconds.
    std::ofstream(dir / "out.mp3", std::ios::binary) << Mp3Encoder(settings).encode(test::tone(8000, 1, 3.0));
    EXPECT_NEAR(decodeWithSox(dir, dir / "out.mp3").duration(), 2.0, 0.25);
}

TEST(Mp3EncoderTest, VariableBitRateStaysSmallForSpeechRate)
{
    const std::string mp3 = Mp3Encoder().encode(test::tone(8000, 1, 2.0));
    ASSERT_GE(mp3.size(), 4u);
    // A frame sync word opens the stream (LAME writes its VBR tag frame first).
    EXPECT_EQ(static_cast<unsigned char>(mp3[0]), 0xFF);
    // The sync word is eleven set bits: all of the first byte and the top three of the second.
    EXPECT_EQ(static_cast<unsigned char>(mp3[1]) & 0xE0, 0xE0);
    EXPECT_LT(mp3.size(), 2u * 16000u);  // below 16 kbit/s on average
}

TEST(Mp3EncoderTest, UnreadableWavIsAnError)
{
    test::TempFolder dir;
    std::ofstream(dir / "bad.wav") << "not a wave file";
    EXPECT_THROW(Mp3Encoder().encodeFile(dir / "bad.wav", dir / "out.mp3"), MediaError);
    // A failed encoding must leave no output file behind that could pass for a result.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp3"));
}

TEST(AmrEncoderTest, WritesHeaderAndOneFramePerTwentyMilliseconds)
{
    test::TempFolder dir;
    // 1.01 s at 8000 Hz: 50 whole frames and a partial one that is dropped.
    WavFile::write(dir / "in.wav", test::tone(8000, 1, 1.01));
    AmrEncoder().encodeFile(dir / "in.wav", dir / "out.amr");

    const std::string amr = slurp(dir / "out.amr");
    ASSERT_EQ(amr.substr(0, 6), "#!AMR\n");
    // 12.2 kbit/s frames are 32 bytes with a table-of-contents byte of mode 7, quality bit set.
    ASSERT_EQ((amr.size() - 6) % 32, 0u);
    // 8080 samples / 160 per frame = 50.5, so 50 frames and 6 + 50 * 32 = 1606 bytes.
    EXPECT_EQ((amr.size() - 6) / 32, 50u);
    // Mode 7 shifted left by three is 0x38, and the quality bit adds 4.
    for (std::size_t at = 6; at < amr.size(); at += 32)
        ASSERT_EQ(static_cast<unsigned char>(amr[at]), 0x3C) << "frame at " << at;
}

TEST(AmrEncoderTest, ResamplesOtherRatesTo8000Hz)
{
    test::TempFolder dir;
    const auto speech = dir / "speech.wav";
    if (!test::run("espeak-ng -w '" + speech.string() + "' 'Good morning, class.'"))
        GTEST_SKIP() << "espeak-ng is not installed";
    const PcmAudio audio = WavFile::read(speech);
    // At 8000 Hz nothing would need resampling and the test would prove nothing.
    ASSERT_NE(audio.sampleRate, 8000);
    const std::string amr = AmrEncoder().encode(audio);
    const auto frames = (amr.size() - 6) / 32;
    EXPECT_EQ(frames, std::size_t(audio.duration() * 8000) / 160);
    if (test::run("sox --version") && test::run("sox -h | grep -q amr-nb")) {
        std::ofstream(dir / "out.amr", std::ios::binary) << amr;
        EXPECT_TRUE(test::run("sox -R '" + (dir / "out.amr").string() + "' -n stat"));
    }
}

TEST(AmrEncoderTest, AudioShorterThanOneFrameFails)
{
    // 0.015 s at 8000 Hz is 120 samples, short of the 160 in one frame.
    EXPECT_THROW(AmrEncoder().encode(test::tone(8000, 1, 0.015)), MediaError);
    EXPECT_THROW(AmrEncoder(8), std::invalid_argument);
}

} // namespace
} // namespace media

namespace media {
namespace {

TEST(Mp3InfoTest, DurationOfEncodedFilesFromTheirTags)
{
    for (const auto& settings : {Mp3Encoder::practiceSettings(), Mp3Encoder::testAnswerSettings()}) {
        const std::string mp3 = Mp3Encoder(settings).encode(test::tone(settings.sampleRate, 1, 2.5));
        const auto seconds = Mp3Info::duration(mp3);
        ASSERT_TRUE(seconds) << settings.sampleRate;
        // The tolerance is below the length of one frame at either rate, so a bare count of whole
        // frames could miss it.
        EXPECT_NEAR(*seconds, 2.5, 0.01) << settings.sampleRate;
    }
}

TEST(Mp3InfoTest, CountsFramesWithoutATagAndSkipsId3)
{
    if (!test::run("sox --version"))
        GTEST_SKIP() << "sox is not installed";
    test::TempFolder dir;
    WavFile::write(dir / "in.wav", test::tone(44100, 1, 1.5));
    // A constant bit rate file carries no frame count; an ID3v2 tag of 10 + 20 bytes before it.
    ASSERT_TRUE(test::run("sox -R '" + (dir / "in.wav").string() + "' -C 128 '" + (dir / "cbr.mp3").string() + "'"));
    // The explicit length 10 keeps the zero bytes that would otherwise end the C string. The last
    // header byte, 0x14, gives the 20 bytes of tag body the reader has to step over.
    std::string bytes = std::string("ID3\x03\x00\x00\x00\x00\x00\x14", 10) + std::string(20, '\0') + slurp(dir / "cbr.mp3");
    const auto seconds = Mp3Info::duration(bytes);
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(*seconds, 1.5, 0.1);
    // Input with no frames and a missing file both give an empty result, not an exception.
    EXPECT_FALSE(Mp3Info::duration("ID3 but nothing else"));
    EXPECT_FALSE(Mp3Info::durationOfFile(dir / "missing.mp3"));
}

} // namespace
} // namespace media
