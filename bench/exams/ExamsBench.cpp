/*
 * Times three jobs of the exam part: converting a pupil's recording, opening a packed paper, and
 * one tick of the player's timeline. The inputs are generated here, and files go to temporary
 * folders. Work that only restores the starting state between passes, such as writing the
 * recording again or removing the unpacked paper, is done with the clock stopped.
 */
#include "exams/answers/RecordingConversion.h"
#include "exams/paper/PaperPackage.h"
#include "exams/player/TestTimeline.h"
#include "papertool/PaperWriter.h"
#include "platform/foundation/TemporaryFolder.h"
#include "platform/media/PcmAudio.h"
#include "platform/media/WavFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cmath>

namespace fs = std::filesystem;

namespace {

constexpr double kRecordingSeconds = 60.0;

// A voiced sound with a moving pitch and pauses, closer to speech than a pure tone.
media::PcmAudio recording(int rate, int channels) {
    media::PcmAudio audio;
    audio.sampleRate = rate;
    audio.channels = channels;
    // A frame holds one sample per channel: 60 s at 44100 Hz are 2,646,000 frames, which in stereo
    // take 5,292,000 samples.
    const auto frames = static_cast<std::size_t>(kRecordingSeconds * rate);
    audio.samples.resize(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double pitch = 140 + 40 * std::sin(2 * M_PI * 0.7 * t);
        // Each 1.5 s holds 1.1 s of sound followed by 0.4 s of silence.
        const double voiced = std::fmod(t, 1.5) < 1.1 ? 1.0 : 0.0;
        // The two parts add up to at most 5500, well inside 16 bits.
        const double value = voiced * (4000 * std::sin(2 * M_PI * pitch * t) + 1500 * std::sin(2 * M_PI * 3 * pitch * t));
        // Channels are interleaved and carry the same value; in stereo, frame 3 fills samples 6
        // and 7.
        for (int c = 0; c < channels; ++c) audio.samples[i * channels + c] = static_cast<std::int16_t>(value);
    }
    return audio;
}

YCExamGroupModel groupOf(const std::string& type, const std::string& isDuan) {
    YCExamGroupModel group;
    group.groupId = "5";
    group.groupType = type;
    group.isDuan = isDuan;
    YCExamRepeatModel repeat;
    repeat.repeatId = "51";
    group.repeatList.push_back(repeat);
    return group;
}

// Shared by the AMR and MP3 benchmarks, which differ in the group's isDuan, the sample rate and
// the number of channels.
void convert(benchmark::State& state, const YCExamGroupModel& group, int rate, int channels) {
    fnd::TemporaryFolder folder("bench-exams");
    const auto audio = recording(rate, channels);
    const exams::StoppedRecording stopped{group, *exams::RecordingNames::target(group, 1, folder.path()),
                                          {"d1", 42, "(null)", "3102"}, 1, 1, 1, 2};
    for (auto _ : state) {
        state.PauseTiming();
        // Written afresh before each conversion, so no pass depends on what the one before left at
        // that path.
        media::WavFile::write(stopped.target.path, audio);
        state.ResumeTiming();
        benchmark::DoNotOptimize(exams::RecordingConversion::convert(stopped, folder.path(), 1));
    }
    // Seconds of recording converted per second of running time: ten conversions in 3 s give 600 /
    // 3 = 200.
    state.counters["realtime_x"] = benchmark::Counter(kRecordingSeconds * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_RecordingToAmr(benchmark::State& state) { convert(state, groupOf("5", "2"), 8000, 1); }
void BM_RecordingToMp3(benchmark::State& state) { convert(state, groupOf("5", "1"), 44100, 2); }

void BM_UnpackAndReadPaper(benchmark::State& state) {
    fnd::TemporaryFolder folder("bench-exams");
    nlohmann::ordered_json recipe = {
        {"exam", {{"examId", "3101"}, {"examName", "Big"}, {"examType", "1"}, {"isAnswerCard", "0"}}},
        {"groups", nlohmann::ordered_json::array()},
        {"audio", {{"seconds", 1.0}}},
        {"raw", nlohmann::ordered_json::array()}};
    // Makes 40 groups of 25 questions, 1000 in all. The ids stay unique because i is below 100:
    // question 7 of group 2 gets 207.
    for (int g = 0; g < 40; ++g) {
        nlohmann::ordered_json items = nlohmann::ordered_json::array();
        for (int i = 0; i < 25; ++i)
            items.push_back({{"id", std::to_string(g * 100 + i)}, {"title", "What is item " + std::to_string(i) + "?"},
                             {"item1", "A"}, {"item2", "B"}, {"item3", "C"}, {"item4", ""}, {"item5", ""}});
        recipe["groups"].push_back({{"values", {{"id", std::to_string(g)}, {"groupType", "1"}}},
                                  {"lists", {{{"name", "chooseList"}, {"item", "choose"}, {"items", items}}}}});
    }
    // Pictures and audio make up the bulk of a real paper: 30 entries of 1 MB that do not compress.
    for (int p = 0; p < 30; ++p) recipe["raw"].push_back({{"name", std::to_string(p + 10) + ".png"}, {"fill", 1 << 20}});
    const fs::path documents = folder.path() / "Documents";
    fs::create_directories(documents);
    papertool::PaperWriter::make(recipe, PaperPackage::zipPath(documents, "3101"));
    for (auto _ : state) {
        state.PauseTiming();
        // With the unpacked folder gone, open has to work from the zip again; otherwise later
        // passes could find the paper already there.
        fs::remove_all(documents / "3101");
        state.ResumeTiming();
        const auto support = PaperPackage::open(documents, "3101");
        if (!support.supported()) state.SkipWithError("the paper was refused");
    }
    // The loop removes only the unpacked folder, so the zip is still there to be measured.
    state.counters["zip_MB"] = static_cast<double>(fs::file_size(PaperPackage::zipPath(documents, "3101"))) / (1 << 20);
}

} // namespace

// One tick of the player over a paper of 1000 events, none of which acts at that second (goal: under 0.2 ms).
static void BM_TickOverThousandEvents(benchmark::State& state)
{
    std::vector<std::shared_ptr<YCEventTimeModel>> events;
    for (int i = 0; i < 1000; ++i) {
        auto event = std::make_shared<YCEventTimeModel>();
        event->eventtype = std::to_string(1 + i % 4);
        // Events last two seconds and begin three apart: the first runs from 100 to 102, the last
        // from 3097 to 3099. The tick at second 10 therefore comes before them all.
        event->start = std::to_string(100 + 3 * i);
        event->end = std::to_string(102 + 3 * i);
        events.push_back(event);
    }
    TestTimeline timeline(events);
    int acted = 0;
    for (auto _ : state) timeline.tick(10, [&](const TestTimeline::Action&) { ++acted; });
    // Using the count afterwards keeps the callback's work from being optimised away.
    benchmark::DoNotOptimize(acted);
}

BENCHMARK(BM_RecordingToAmr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingToMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackAndReadPaper)->Unit(benchmark::kMillisecond);
// Reported in microseconds, so the goal of 0.2 ms reads as 200.
BENCHMARK(BM_TickOverThousandEvents)->Unit(benchmark::kMicrosecond);
// Supplies main for this program, which runs the benchmarks registered above.
BENCHMARK_MAIN();
