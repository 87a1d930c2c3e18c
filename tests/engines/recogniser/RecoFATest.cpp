/*
 * Exercises RecoFA, which delivers a recording on disk in frames of 160 samples, together with the
 * file readers ReadWaveFile2 and ReadSavFile. deliver takes one source through init, open, start,
 * getframe, stop and close, and most checks look at the Delivery it returns; some tests drive a
 * source by hand, where the order of calls or the frame buffer itself matters. Tests that need
 * files write them into a ScratchFolder of their own. Expected frame counts follow from sample
 * positions divided by the frame length, rounded down.
 */
#include "engines/recogniser/asr/RecoFA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <numeric>

#include "RecoAudioFixtures.h"
#include "engines/recogniser/asr/AudioFileReader.h"

namespace asr {
namespace reco_f_a_test {

using namespace asr::testing;

constexpr int kFrame = 160;

// `content` holds one entry for each successful getframe, so its size equals `frames`. If the very
// first call fails, no frame is stored and both statuses are the same.
struct Delivery {
  int firstStatus = -1;
  int frames = 0;
  int endStatus = -1;
  std::vector<Samples> content;
};

// Runs a source through its whole life cycle and collects what it delivers.
Delivery deliver(const std::string& path, const RecoFAConfig& config = {}) {
  RecoFA fa;
  Delivery d;
  // These are EXPECT and not ASSERT because a fatal assertion can't be used in a function that
  // returns a value.
  EXPECT_EQ(fa.init(config, path), kRecoFASuccess);
  EXPECT_EQ(fa.open(), kRecoFASuccess);
  EXPECT_EQ(fa.start(), kRecoFASuccess);
  Samples frame(kFrame);
  int queued = -1;
  int status = fa.getframe(frame.data(), 1, queued);
  EXPECT_EQ(queued, 0);
  d.firstStatus = status;
  // The cap keeps a source that never ends from hanging the test; endStatus would then still be
  // success, which the checks for kRecoFAEnd catch.
  while (status == kRecoFASuccess && d.frames < 100000) {
    d.content.push_back(frame);
    ++d.frames;
    status = fa.getframe(frame.data(), 1, queued);
  }
  d.endStatus = status;
  // Checked after a refused recording too: a source that reported bad audio must still accept stop
  // and close.
  EXPECT_EQ(fa.stop(), kRecoFASuccess);
  EXPECT_EQ(fa.close(), kRecoFASuccess);
  return d;
}

// A wave whose "junk" chunk declares more bytes than the file holds.
std::vector<unsigned char> oversizedChunk(const Samples& speech) {
  auto bytes = waveBytes(speech, {}, "junk", "");
  // The sum is 40, the first byte of the size. Bytes FF FF FF 7F read as 0x7FFFFFFF, which stays
  // positive even in a signed 32-bit variable.
  const std::size_t sizeField = 12 + 8 + 16 + 4;  // RIFF header, fmt chunk, "junk"
  bytes[sizeField] = bytes[sizeField + 1] = bytes[sizeField + 2] = 0xFF;
  bytes[sizeField + 3] = 0x7F;
  return bytes;
}

// The buzz fills samples 8000 to 15999 of 24000, so its first frame is number 51 counted from one
// (8000 / 160 = 50 frames before it).
Samples paddedBuzz() { return concat({whiteNoise(30, 8000), buzz(150, 6000, 8000), whiteNoise(30, 8000)}); }

TEST(RecoFA, ExtensionChecks) {
  EXPECT_TRUE(IsWavFile("a/b.wav"));
  EXPECT_TRUE(IsWavFile("B.WAV"));
  // An extension counts in all lower or all upper case, not mixed. HeaderlessFilesAreRawFrames
  // relies on the same rule.
  EXPECT_FALSE(IsWavFile("b.Wav"));
  EXPECT_TRUE(IsSavFile("x.sav"));
  EXPECT_TRUE(IsFlvFile("x.FLV"));
  EXPECT_TRUE(IsFlvWavFile("x.SAV"));
  EXPECT_FALSE(IsFlvWavFile("noextension"));
  EXPECT_FALSE(IsFlvWavFile("x.wav.pcm"));
}

// Each refused call must also leave the state untouched, since the next step of the cycle is
// expected to work right after it. close leads back to the initialised state, not to the one
// before init.
TEST(RecoFA, LifeCycleRefusesWrongStates) {
  ScratchFolder dir;
  writeWave(dir / "a.wav", paddedBuzz());
  RecoFA fa;
  Samples frame(kFrame);
  int queued = 0;
  EXPECT_EQ(fa.open(), kRecoFAWrongState);
  ASSERT_EQ(fa.init({}, (dir / "a.wav").string()), kRecoFASuccess);
  EXPECT_TRUE(fa.filePresent());
  EXPECT_TRUE(fa.wholeFileMode());
  EXPECT_EQ(fa.start(), kRecoFAWrongState);
  EXPECT_EQ(fa.getframe(frame.data(), 1, queued), kRecoFAWrongState);
  EXPECT_EQ(fa.close(), kRecoFAWrongState);
  ASSERT_EQ(fa.open(), kRecoFASuccess);
  EXPECT_EQ(fa.stop(), kRecoFAWrongState);
  ASSERT_EQ(fa.start(), kRecoFASuccess);
  EXPECT_EQ(fa.close(), kRecoFAWrongState);
  EXPECT_EQ(fa.getframe(frame.data(), 1, queued), kRecoFASuccess);
  EXPECT_EQ(fa.stop(), kRecoFASuccess);
  EXPECT_EQ(fa.close(), kRecoFASuccess);
  EXPECT_EQ(fa.state(), RecoFA::kInitialised);

  // The same file was accepted above, so it is the encoding that init turns down, before any open.
  RecoFAConfig alaw;
  alaw.encoding = 1;
  EXPECT_EQ(RecoFA().init(alaw, (dir / "a.wav").string()), kRecoFAFailure);
}

TEST(RecoFA, MissingFileOpensButNeverStarts) {
  RecoFA fa;
  ASSERT_EQ(fa.init({}, "/nonexistent/file.wav"), kRecoFASuccess);
  EXPECT_FALSE(fa.filePresent());
  EXPECT_EQ(fa.open(), kRecoFASuccess);
  // The missing file first shows as an error here. The failed start leaves the source not started,
  // so getframe reports a wrong state and not bad audio.
  EXPECT_EQ(fa.start(), kRecoFAFailure);
  Samples frame(kFrame);
  int queued = 0;
  EXPECT_EQ(fa.getframe(frame.data(), 1, queued), kRecoFAWrongState);
}

TEST(RecoFA, WaveDeliversTheEndpointedRegion) {
  ScratchFolder dir;
  writeWave(dir / "a.wav", paddedBuzz());
  const Delivery d = deliver((dir / "a.wav").string());
  EXPECT_EQ(d.firstStatus, kRecoFASuccess);
  EXPECT_EQ(d.endStatus, kRecoFAEnd);
  // Onset at frame 51 (1-based): delivery starts five frames earlier, at sample 7200. The
  // region length runs from ten frames before the onset to twelve frames after the buzz
  // (6400..17920), and 1000 samples of the remaining tail are delivered too.
  const int tail = 24000 - 7200 - (17920 - 6400) - 1000;
  // The tail comes to 4280 samples, which leaves 12520 to deliver: 78 whole frames. The margin of
  // two allows for the onset being found a little early or late.
  const int expectedFrames = (24000 - 7200 - tail) / kFrame;
  EXPECT_NEAR(d.frames, expectedFrames, 2);
  // Loudness normalisation: the loudest frames have a mean magnitude near 3000.
  double loudest = 0;
  for (const auto& f : d.content)
    loudest = std::max(loudest, std::accumulate(f.begin(), f.end(), 0.0, [](double a, int v) { return a + std::abs(v); }) / kFrame);
  EXPECT_NEAR(loudest, 3000, 400);
}

// A recording whose speech reaches its end (the button let go as the word ends) is closed with the
// 1000 samples of silence a recording with a pause after its speech keeps: seven marked silent frames.
// Neither a recording with that pause nor one read for training gets them.
TEST(RecoFA, SpeechToTheEndIsClosedWithSilentFrames) {
  ScratchFolder dir;
  const auto cut = dir / "cut.wav", paused = dir / "paused.wav";
  writeWave(cut, concat({whiteNoise(30, 8000), buzz(150, 6000, 8000)}));
  writeWave(paused, paddedBuzz());
  RecoFAConfig asRecorded;
  asRecorded.closingSilence = false;
  const Delivery closed = deliver(cut.string());
  const Delivery plain = deliver(cut.string(), asRecorded);
  // 1000 samples are six and a quarter frames, so the closing takes seven. This has to be fatal:
  // the comparison below walks all of plain's frames through closed's and would run past the end
  // if closed were shorter.
  ASSERT_EQ(closed.frames, plain.frames + 7);
  EXPECT_TRUE(std::equal(plain.content.begin(), plain.content.end(), closed.content.begin()));
  Samples marked(kFrame, 0);
  for (int i : {1, 3, 6, 11, 20, 37, 70, 135}) marked[static_cast<std::size_t>(i)] = 1;
  for (int i = plain.frames; i < closed.frames; ++i)
    EXPECT_EQ(closed.content[static_cast<std::size_t>(i)], marked) << i;
  EXPECT_EQ(deliver(paused.string()).frames, deliver(paused.string(), asRecorded).frames);
}

TEST(RecoFA, LastPartialFrameIsNeverDeliveredAndEndRepeatsTheLastFrame) {
  ScratchFolder dir;
  const auto path = dir / "a.wav";
  writeWave(path, concat({buzz(200, 5000, 2400), whiteNoise(40, 1600)}));  // speech from the first frame: delivered to the end
  RecoFA fa;
  fa.init({}, path.string());
  fa.open();
  fa.start();
  Samples frame(kFrame), last(kFrame);
  int queued = 0, frames = 0;
  while (fa.getframe(frame.data(), 1, queued) == kRecoFASuccess) {
    last = frame;
    ++frames;
  }
  EXPECT_EQ(frames, 4000 / kFrame);
  // The call that ended the loop was given `frame` too, so this checks what the buffer holds after
  // kRecoFAEnd. Asking once more must give the same status again.
  EXPECT_EQ(frame, last);
  EXPECT_EQ(fa.getframe(frame.data(), 1, queued), kRecoFAEnd);
}

TEST(RecoFA, HeaderVariantsAreReadOrRefused) {
  ScratchFolder dir;
  const Samples speech = paddedBuzz();
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool accepted;
  };
  // The braces fill WaveFormat in the order tag, channels, rate, bits. Only the header changes in
  // those cases, the samples stay the same, so a refusal is due to the field that differs. The
  // LIST payload has 7 bytes and a pad byte; a reader that forgot the pad would look for "data"
  // one byte too early.
  const Case cases[] = {
      {"plain", waveBytes(speech), true},
      {"fact chunk", waveBytes(speech, {}, "fact", std::string(4, '\0')), true},
      {"odd list chunk skipped by size", waveBytes(speech, {}, "LIST", "INFOabc"), true},
      {"stereo", waveBytes(speech, {1, 2, 8000, 16}), false},
      {"44.1 kHz", waveBytes(speech, {1, 1, 44100, 16}), false},
      {"8-bit", waveBytes(speech, {1, 1, 8000, 8}), false},
      {"compressed tag", waveBytes(speech, {6, 1, 8000, 16}), false},
      {"chunk longer than the file", oversizedChunk(speech), false},
      {"not RIFF", std::vector<unsigned char>(100, 'x'), false},
  };
  for (const Case& c : cases) {
    const auto path = dir / (std::string(c.name) + ".wav");
    writeBytes(path, c.bytes);
    const Delivery d = deliver(path.string());
    if (c.accepted) {
      EXPECT_EQ(d.firstStatus, kRecoFASuccess) << c.name;
      // The plain recording yields about 78 frames, so 40 is a loose bound that only shows the
      // speech was found.
      EXPECT_GT(d.frames, 40) << c.name;
    } else {
      EXPECT_EQ(d.firstStatus, kRecoFABadAudio) << c.name;
      EXPECT_EQ(d.endStatus, kRecoFABadAudio) << c.name;
    }
  }
}

TEST(RecoFA, TruncatedDataChunkYieldsTheSamplesPresent) {
  ScratchFolder dir;
  const auto path = dir / "cut.wav";
  Samples speech = buzz(180, 5000, 6400);
  writeBytes(path, waveBytes(speech, {}, "", "", 2 * 20000));  // declares 20000 samples, holds 6400
  // The reader is checked alone first, so a wrong count can be told from a fault in the delivery.
  // 6400 samples are exactly 40 frames.
  const auto pool = ReadWaveFile2(path.string());
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->count(), 6400);
  const Delivery d = deliver(path.string());
  EXPECT_EQ(d.firstStatus, kRecoFASuccess);
  EXPECT_EQ(d.frames, 40);
}

TEST(RecoFA, ReadsWhatTheHeadersDeclareAndAtMostAMinute) {
  ScratchFolder dir;
  // 560000 samples against a limit of 60 x 8000 = 480000. Both readers must keep the beginning and
  // drop the last ten seconds.
  const Samples seventySeconds = sine(300, 3000, 70 * 8000);
  writeWave(dir / "long.wav", seventySeconds);
  writeSav(dir / "long.sav", seventySeconds, static_cast<std::int32_t>(seventySeconds.size()));
  const auto wave = ReadWaveFile2((dir / "long.wav").string());
  const auto sav = ReadSavFile((dir / "long.sav").string());
  ASSERT_TRUE(wave && sav);
  EXPECT_EQ(wave->samples, Samples(seventySeconds.begin(), seventySeconds.begin() + 60 * 8000));
  EXPECT_EQ(sav->samples, wave->samples);
  // Files that never end: nothing is read past their (empty) headers.
  std::filesystem::create_symlink("/dev/zero", dir / "endless.wav");
  std::filesystem::create_symlink("/dev/zero", dir / "endless.sav");
  // Zero bytes hold no RIFF tag, so the wave is refused, while in a .sav they are a valid count of
  // 0 and give an empty pool.
  EXPECT_FALSE(ReadWaveFile2((dir / "endless.wav").string()));
  const auto endless = ReadSavFile((dir / "endless.sav").string());
  ASSERT_TRUE(endless);
  EXPECT_EQ(endless->count(), 0);
}

TEST(RecoFA, ShortRecordingsAndFlvAreRefused) {
  ScratchFolder dir;
  writeWave(dir / "short.wav", buzz(150, 6000, 2400));
  // 20000 bytes would be 10000 samples, far more than the other two files hold, so length isn't
  // what gets this one refused.
  writeBytes(dir / "clip.flv", std::vector<unsigned char>(20000, 1));
  writeSav(dir / "short.sav", buzz(150, 6000, 2999), 2999);
  for (const char* name : {"short.wav", "clip.flv", "short.sav"}) {
    const Delivery d = deliver((dir / name).string());
    EXPECT_EQ(d.firstStatus, kRecoFABadAudio) << name;
    EXPECT_EQ(d.frames, 0) << name;
  }
}

TEST(RecoFA, SavFilesAreReadWithinTheirLength) {
  ScratchFolder dir;
  const Samples speech = concat({buzz(170, 4000, 2400), whiteNoise(20, 2400)});
  writeSav(dir / "a.sav", speech, 4800);
  // A count that is too large is cut to the 4800 samples present, but a negative one yields no
  // pool at all.
  writeSav(dir / "overlong.sav", speech, 1000000);  // count beyond the file
  writeSav(dir / "negative.sav", speech, -5);
  const auto pool = ReadSavFile((dir / "a.sav").string());
  ASSERT_TRUE(pool);
  EXPECT_EQ(pool->samples, speech);
  EXPECT_EQ(ReadSavFile((dir / "overlong.sav").string())->count(), 4800);
  EXPECT_FALSE(ReadSavFile((dir / "negative.sav").string()));
  const Delivery d = deliver((dir / "a.sav").string());
  EXPECT_EQ(d.frames, 30);
}

TEST(RecoFA, HeaderlessFilesAreRawFrames) {
  ScratchFolder dir;
  Samples samples = sine(300, 1000, 1000);
  samples[0] = 1234;
  writeRaw(dir / "take.pcm", samples);
  const Delivery d = deliver((dir / "take.pcm").string());
  ASSERT_EQ(d.frames, 6);  // 1000 / 160, the partial frame is dropped
  EXPECT_EQ(d.content[0][0], 1234);  // neither pre-emphasised nor scaled
  EXPECT_EQ(Samples(d.content[2].begin(), d.content[2].end()), Samples(samples.begin() + 320, samples.begin() + 480));
  // A mixed-case extension is not a wave file: its header is read as samples.
  writeWave(dir / "mixed.Wav", samples);
  const Delivery mixed = deliver((dir / "mixed.Wav").string());
  // 'R' is 0x52 and 'I' is 0x49; with the low byte first they make 0x4952.
  EXPECT_EQ(mixed.content[0][0], 0x4952);  // "RI"
}

TEST(RecoFA, SilentFramesCarryTheFaintMark) {
  ScratchFolder dir;
  writeRaw(dir / "quiet.raw", silence(480));
  // Raw samples otherwise pass unchanged, yet an all-zero frame gets eight samples of value 1.
  const Delivery d = deliver((dir / "quiet.raw").string());
  ASSERT_EQ(d.frames, 3);
  for (int i = 0; i < kFrame; ++i) {
    const bool marked = i == 1 || i == 3 || i == 6 || i == 11 || i == 20 || i == 37 || i == 70 || i == 135;
    EXPECT_EQ(d.content[0][i], marked ? 1 : 0) << i;
  }
}

TEST(RecoFA, InfoFileSetsTheRegion) {
  ScratchFolder dir;
  const Samples speech = concat({buzz(150, 5000, 8000), buzz(220, 5000, 8000)});
  // For {1600, 8000}, 9000 samples remain, which is 56 whole frames. A negative start counts as 0,
  // and 40000 lies past the 16000 samples, so the source ends at once without being bad audio.
  struct Case { std::initializer_list<std::int32_t> info; int frames; };
  // start 1600, length 8000: tail 6400 - 1000; one value: no tail; start 0: to the end.
  const Case cases[] = {{{1600, 8000}, (16000 - 1600 - 5400) / kFrame}, {{1600}, (16000 - 1600) / kFrame},
                        {{0, 3000}, 16000 / kFrame}, {{-50, 3000}, 16000 / kFrame}, {{40000, 10}, 0}};
  for (const Case& c : cases) {
    const auto path = dir / "a.wav";
    writeWave(path, speech);
    // The path is reused, and writing truncates, so no values of the previous case survive.
    writeInfo(path, c.info);
    const Delivery d = deliver(path.string());
    EXPECT_EQ(d.firstStatus, c.frames ? kRecoFASuccess : kRecoFAEnd);
    EXPECT_EQ(d.frames, c.frames) << *c.info.begin();
  }
}

TEST(RecoFA, EmphasisAndLoudnessScalingSaturateInsteadOfWrapping) {
  ScratchFolder dir;
  const auto path = dir / "clicks.wav";
  Samples s = whiteNoise(5, 8000);
  s[4000] = -32768;  // emphasised: 32767 + 0.9 x 32768, beyond 16 bits
  s[4001] = 32767;
  s[6000] = 12000;   // a click far above the quiet blocks' mean magnitude
  writeWave(path, s);
  // Starting at sample 0 also makes positions in the delivered frames equal to positions in the
  // file, which the checks below need.
  writeInfo(path, {0});  // deliver everything
  const Delivery d = deliver(path.string());
  ASSERT_EQ(d.frames, 50);
  // Each output is the next sample minus 0.9 times the current one, so a click shows first at the
  // index before its own. Here that is 32767 + 29491.2 = 62258.2, held at 32767.
  EXPECT_EQ(d.content[4000 / kFrame][4000 % kFrame], 32767);
  EXPECT_EQ(d.content[5999 / kFrame][5999 % kFrame], 32767);   // 12000 - 0.9 x noise, scaled up
  EXPECT_EQ(d.content[6000 / kFrame][6000 % kFrame], -32768);  // -0.9 x 12000 + noise, scaled up
}

TEST(RecoFA, ReadsAWaveWrittenBySox) {
  ScratchFolder dir;
  const Samples phrase = spokenPhrase(dir, "read after me");
  if (phrase.empty()) GTEST_SKIP() << "espeak-ng or sox unavailable";
  // spokenPhrase leaves sox's own 8 kHz file in the folder.
  const Delivery d = deliver((dir / "espeak8k.wav").string());
  EXPECT_EQ(d.firstStatus, kRecoFASuccess);
  EXPECT_EQ(d.endStatus, kRecoFAEnd);
  EXPECT_GT(d.frames, 20);
  // The phrase's length depends on the installed espeak-ng, so only bounds are checked.
  EXPECT_LE(d.frames, static_cast<int>(phrase.size()) / kFrame);
}

TEST(RecoFA, CompletelySilentWaveTakesFramesTwoToEight) {
  ScratchFolder dir;
  const auto path = dir / "silent.wav";
  writeWave(path, silence(8000));
  // Seven frames of region plus 1000 samples of tail make 2120 samples, which is 13 whole frames.
  const Delivery d = deliver(path.string());
  // start 160, length 1120, tail 8000 - 1280 - 1000.
  EXPECT_EQ(d.frames, (8000 - 160 - 5720) / kFrame);
  EXPECT_EQ(d.content[0][1], 1);
}

}  // namespace reco_f_a_test
}  // namespace asr
