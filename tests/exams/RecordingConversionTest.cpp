/*
 * Checks how a stopped recording gets its file name, its entry name and its converted audio.
 * RecordingNames::target() picks the file from the group and item, the test writes a wave file
 * there, and RecordingConversion::convert() turns it into AMR for a single item or MP3 for a whole
 * group. The results are decoded again and compared with the original sound by length, energy or
 * time shift, because lossy codecs do not return the same samples. The MP3 test runs the sox
 * program, which must be installed and able to read MP3.
 */
#include "exams/answers/RecordingConversion.h"

#include "platform/foundation/TemporaryFolder.h"
#include "platform/media/Mp3Encoder.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/WavFile.h"
#include "speechfixture/SpeechFixture.h"

#include <gtest/gtest.h>
#include <opencore-amrnb/interf_dec.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using exams::RecordingNames;

namespace recording_conversion_test {

YCExamGroupModel groupOf(const std::string& id, const std::string& type, const std::string& isDuan) {
    YCExamGroupModel group;
    group.groupId = id;
    group.groupType = type;
    group.isDuan = isDuan;
    // Both lists are filled whatever the type is, so the type and isDuan alone decide which one a
    // target comes from. Question ids carry a "q", which makes the chosen list visible in the file
    // name.
    for (const std::string itemId : {"51", "52", "53"}) {
        YCExamRepeatModel repeat;
        repeat.repeatId = itemId;
        group.repeatList.push_back(repeat);
        YCExamQuestionModel question;
        question.questionId = "q" + itemId;
        group.questionList.push_back(question);
    }
    return group;
}

const exams::AnswerOwner kOwner{"d1", 42, "(null)", "3102"};

double energy(const std::vector<std::int16_t>& samples) {
    // Summed as double: in 32-bit integers a third full-scale square of 32767 would already
    // overflow.
    double sum = 0;
    for (const auto s : samples) sum += static_cast<double>(s) * s;
    return sum;
}

// Returns no samples if the file lacks the AMR header line, so a wrong format shows up as a failed
// length check.
std::vector<std::int16_t> decodeAmr(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    std::vector<std::int16_t> samples;
    if (data.rfind("#!AMR\n", 0) != 0) return samples;
    static const int kFrameBytes[16] = {12, 13, 15, 17, 19, 20, 26, 31, 5, 6, 5, 5, 0, 0, 0, 0};
    void* decoder = Decoder_Interface_init();
    for (size_t at = 6; at < data.size();) {
        // Four bits of a frame's first byte select the payload size, and one is added for that
        // byte itself. For 0x3c the index is 7, so the frame takes 31 + 1 = 32 bytes. The size is
        // at least 1, so the loop always moves on.
        const int size = kFrameBytes[(static_cast<unsigned char>(data[at]) >> 3) & 0x0f] + 1;
        // A frame cut off by the end of the file is dropped. Leaving by break, not return, lets
        // the decoder be released below.
        if (at + size > data.size()) break;
        std::int16_t frame[160];
        Decoder_Interface_Decode(decoder, reinterpret_cast<const unsigned char*>(data.data() + at), frame, 0);
        // Every frame gives 160 samples, which is 20 ms at 8000 Hz.
        samples.insert(samples.end(), frame, frame + 160);
        at += size;
    }
    Decoder_Interface_exit(decoder);
    return samples;
}

// The shift (in samples, 0 to 6000) at which `decoded` best matches the start of `original`.
long lagOf(const std::vector<std::int16_t>& decoded, const std::vector<std::int16_t>& original) {
    // Half a second at 44.1 kHz is enough to find the match and keeps the search over 6001 shifts
    // affordable.
    const size_t span = std::min<size_t>(original.size(), 22050);
    long best = 0;
    double bestScore = -1e300;
    for (long lag = 0; lag <= 6000; ++lag) {
        double score = 0;
        for (size_t i = 0; i < span && i + lag < decoded.size(); ++i) score += double(decoded[i + lag]) * original[i];
        // Only a strictly better score replaces the best, so equal scores keep the smallest shift.
        if (score > bestScore) bestScore = score, best = lag;
    }
    return best;
}

class RecordingConversionTest : public ::testing::Test {
protected:
    fnd::TemporaryFolder home{"recordings"};
    fs::path documents = home.path();

    static media::PcmAudio speech() {
        const auto utterance = speechfixture::SpeechFixture::speak("Good morning, how are you today?", "en-us");
        media::PcmAudio audio;
        // The rate is set, not converted: the samples are taken over as they are and treated as
        // 8000 Hz.
        audio.sampleRate = 8000;
        audio.samples = utterance.audio.samples;
        return audio;
    }
};

TEST_F(RecordingConversionTest, TargetsFollowTheGroupType) {
    struct Case {
        std::string type, isDuan;
        std::int64_t item;
        std::optional<std::string> file;  // expected file name
    };
    // Type 6, and type 5 with isDuan "2", record per item: group 7 with item 3 gives "7" + "53" +
    // ".wav". Items count from 1, so 0 and 4 have no target in a list of three. The whole-group
    // cases give "7.caf" and ignore the item number, as item 9 shows. Types 1, 3 and 4 are not
    // recorded.
    const std::vector<Case> cases = {
        {"6", "", 2, "7q52.wav"},   {"5", "2", 3, "753.wav"}, {"5", "2", 4, std::nullopt}, {"5", "2", 0, std::nullopt},
        {"5", "1", 1, "7.caf"},     {"7", "", 9, "7.caf"},    {"2", "", 1, "7.caf"},       {"1", "", 1, std::nullopt},
        {"4", "", 1, std::nullopt}, {"3", "", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto target = RecordingNames::target(groupOf("7", c.type, c.isDuan), c.item, documents);
        ASSERT_EQ(target.has_value(), c.file.has_value()) << c.type << " " << c.isDuan << " " << c.item;
        if (target) { EXPECT_EQ(target->path, documents / *c.file); }
    }
    auto spaced = groupOf("g 1", "7", "");
    // The space turns into "%20", followed by the id's own "1"; it is not a longer escape.
    EXPECT_EQ(RecordingNames::target(spaced, 1, documents)->path, documents / "g%201.caf");
}

TEST_F(RecordingConversionTest, EntryNamesCarryTheOwnerGroupAndItem) {
    const auto perItem = groupOf("5", "5", "2");
    const auto amr = *RecordingNames::target(perItem, 2, documents);
    // After the time and the four owner parts come the group type, the group id and the item id,
    // here 5, 5 and 52. A whole-group recording has -1 in place of the item and ends in mp3
    // instead of amr.
    EXPECT_EQ(RecordingNames::entryName(amr, perItem, kOwner, 1700000000), "1700000000-d1_42_(null)_3102_5_5_52.amr");
    const auto whole = groupOf("6", "5", "1");
    const auto mp3 = *RecordingNames::target(whole, 1, documents);
    EXPECT_EQ(RecordingNames::entryName(mp3, whole, kOwner, 1700000001), "1700000001-d1_42_(null)_3102_5_6_-1.mp3");
    // Characters such as "#" and "@" go into the entry name unchanged. The differing type 7 and id
    // "###" also fix the order, type before group.
    const auto marked = groupOf("###", "7", "");
    EXPECT_EQ(RecordingNames::entryName(*RecordingNames::target(marked, 1, documents), marked,
                                        {"#br#", 1, "#td#", "@", }, 5),
              "5-#br#_1_#td#_@_7_###_-1.mp3");
    // A slash, ".." or an empty part in the owner yields no name at all, rather than a repaired
    // one.
    for (const exams::AnswerOwner& bad : {exams::AnswerOwner{"d/1", 42, "7", "1"}, exams::AnswerOwner{"d", 42, "..", "1"},
                                          exams::AnswerOwner{"d", 42, "7", ""}})
        EXPECT_FALSE(RecordingNames::entryName(mp3, whole, bad, 1));
}

TEST_F(RecordingConversionTest, PerItemRecordingsBecomeAmrOfTheSameSpeech) {
    const auto audio = speech();
    const auto group = groupOf("5", "5", "2");
    exams::StoppedRecording recording{group, *RecordingNames::target(group, 3, documents), kOwner, 2, 2, 3, 4};
    media::WavFile::write(recording.target.path, audio);
    const auto converted = exams::RecordingConversion::convert(recording, documents, 1700000000);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->entryName, "1700000000-d1_42_(null)_3102_5_5_53.amr");
    EXPECT_EQ(converted->file, documents / "553.amr");
    EXPECT_TRUE(converted->lastOfTest);
    // The wave file is removed once the AMR file exists, unlike a whole-group recording, which is
    // kept.
    EXPECT_FALSE(fs::exists(recording.target.path));
    const auto decoded = decodeAmr(converted->file);
    // AMR holds whole frames only, so the length may differ by up to one frame of 160 samples.
    EXPECT_LE(std::abs(static_cast<long>(decoded.size()) - static_cast<long>(audio.samples.size())), 160);
    // The wide band allows for coding loss but rules out silence, noise or a wrong scale.
    EXPECT_GT(energy(decoded), 0.5 * energy(audio.samples));
    EXPECT_LT(energy(decoded), 1.5 * energy(audio.samples));

    recording.eventIndex = 2;  // not the last item with events
    // The first conversion removed the recording, so it is written again before the second.
    media::WavFile::write(recording.target.path, audio);
    EXPECT_FALSE(exams::RecordingConversion::convert(recording, documents, 1)->lastOfTest);
}

TEST_F(RecordingConversionTest, ARecordingShorterThanOneFrameGivesNoEntry) {
    const auto group = groupOf("6", "6", "");
    exams::StoppedRecording recording{group, *RecordingNames::target(group, 1, documents), kOwner, 1, 1, 1, 2};
    // 0.01 s at 8000 Hz is 80 samples, half of one AMR frame.
    media::WavFile::write(recording.target.path, media::PcmAudio::silence(8000, 1, 0.01));
    EXPECT_FALSE(exams::RecordingConversion::convert(recording, documents, 1));
    EXPECT_FALSE(fs::exists(documents / "6q51.amr"));
    // Removing a file that is already gone is no error, so this works whether or not the
    // conversion deleted it.
    fs::remove(recording.target.path);
    EXPECT_FALSE(exams::RecordingConversion::convert(recording, documents, 1));  // no recording at all
}

TEST_F(RecordingConversionTest, GroupRecordingsBecomeMp3KeepingTheirStart) {
    // 44.1 kHz stereo, speech from the very first sample: nothing may be cut at the start.
    auto audio = speech();
    // The fixture's leading padding is cut off, so that a loss at the start would hit speech and
    // not silence.
    audio.samples.erase(audio.samples.begin(), audio.samples.begin() + speechfixture::SpeechFixture::kPaddingSamples);
    const auto stereo = audio.converted(44100, 2);
    const auto group = groupOf("6", "5", "1");
    exams::StoppedRecording recording{group, *RecordingNames::target(group, 1, documents), kOwner, 3, 4, 1, 2};
    // The target ends in .caf, but wave data is written to it; the conversion has to accept that.
    media::WavFile::write(recording.target.path, stereo);
    const auto converted = exams::RecordingConversion::convert(recording, documents, 1700000000);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->entryName, "1700000000-d1_42_(null)_3102_5_6_-1.mp3");
    EXPECT_FALSE(converted->lastOfTest);
    EXPECT_TRUE(fs::exists(recording.target.path));  // the recording is kept

    const auto decodedPath = documents / "decoded.wav";
    const std::string command = "sox -R " + converted->file.string() + " -r 44100 -c 1 -b 16 " + decodedPath.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    const auto decoded = media::WavFile::read(decodedPath);
    // The codec adds some delay and padding, so the durations agree only roughly.
    EXPECT_NEAR(decoded.duration(), stereo.duration(), 0.25);
    // The first 4096 bytes of the recording (1024 frames of speech) are in the MP3: it lags the recording by
    // the codec's delay only, 1024 frames more than an MP3 made without them.
    auto cutPath = documents / "cut.mp3";
    // Starts from the encoder's own test-answer settings, so the two MP3 files differ only in the
    // skipped frames.
    auto settings = media::Mp3Encoder::testAnswerSettings();
    settings.skipFrames = 1024;
    media::Mp3Encoder(settings).encodeFile(recording.target.path, cutPath);
    ASSERT_EQ(std::system(("sox -R " + cutPath.string() + " -r 44100 -c 1 -b 16 " + (documents / "cut.wav").string()).c_str()), 0);
    const auto mono = stereo.mixedToMono();
    const long lag = lagOf(decoded.samples, mono.samples);
    const long cutLag = lagOf(media::WavFile::read(documents / "cut.wav").samples, mono.samples);
    // With a codec delay of, say, 1105 frames the full file lags by 1105 and the cut one by 1105 -
    // 1024 = 81. The delay cancels out, so it need not be known, but it must be about 1024 or more
    // because lagOf() does not look at negative shifts.
    EXPECT_NEAR(lag - cutLag, 1024, 32);

    recording.currentGroupIndex = 4;  // the last group
    // Converting again needs no new recording, since the first conversion kept it.
    EXPECT_TRUE(exams::RecordingConversion::convert(recording, documents, 1)->lastOfTest);
}

}  // namespace recording_conversion_test
