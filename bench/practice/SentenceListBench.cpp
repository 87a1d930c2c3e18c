// Reloads the sentence list of the follow-read screen for a 30-sentence lesson whose rows all have
// a scored result (coloured text, translation shown): the work of every reload after an attempt.
// Goal: under 5 ms a reload.
#include "core/AppSetting.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/Sentence.h"
#include "core/SentenceResult.h"
#include "core/StoragePaths.h"
#include "democontent/DemoLesson.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/TableView.h"
#include "practice/ExerciseViewController.h"
#include "support/ScreenEnvironment.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>

namespace {

constexpr int kSentences = 30;

// Writes the lesson's package to the path its ids lead to, from which sentences() can then read
// it. The home root must already be the test environment's, and both ids must be set before the
// path is asked for.
std::shared_ptr<Lesson> benchLesson(const std::filesystem::path& work)
{
    nlohmann::json description = {{"lessonId", 990}, {"lessonName", "Bench"}, {"sentences", nlohmann::json::array()}};
    // The texts are numbered from 1: i = 0 gives "Sentence number 1 is read aloud today." with its
    // translation, i = 29 gives number 30.
    for (int i = 0; i < kSentences; ++i)
        description["sentences"].push_back({{"text", "Sentence number " + std::to_string(i + 1) + " is read aloud today."},
                                            {"native", "第" + std::to_string(i + 1) + "句今天大声朗读。"}});
    const democontent::DemoLesson demo(description, {"en-us", "en-us+m3"}, work);
    auto lesson = std::make_shared<Lesson>();
    lesson->bookIndexID = 9001;
    lesson->lessonId = demo.lessonId();
    lesson->lessonName = demo.name();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anyone reads the lesson.
    std::ofstream(*EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson)), std::ios::binary)
        << demo.package(false);
    return lesson;
}

// Needs a lesson whose sentences were read, since the pointer is dereferenced unchecked; the
// caller tests that first.
void scoreEveryRow(ExerciseViewController& screen, Lesson& lesson)
{
    for (const auto& sentence : *lesson.sentences()) {
        auto stored = std::make_shared<SentenceResult>();
        stored->currentScore = 88;
        stored->exerciseCount = 1;
        stored->isReturnCodePositive = true;
        stored->sentenceDisplay = ui::AttributedText(sentence->contentString);
        // Colours the first eight characters, the word "Sentence" that begins every row. The
        // highlighted text is assigned afterwards so that it carries the colour too.
        stored->sentenceDisplay.setColor(0, 8, ui::Color::rgb(31, 187, 123));
        stored->highlightedSentenceDisplay = stored->sentenceDisplay;
        screen.result()->setSentenceResult(stored, sentence->sentenceIndexID);
    }
}

void BM_ReloadScoredSentenceList(benchmark::State& state)
{
    testsupport::ScreenEnvironment env;
    fnd::StorageFolders::setResourceRoot(PARLORA_RESOURCES_DIR);
    // Set before the screen is built, so its first layout already uses these settings.
    DataSource::sharedDataSource()->appSetting()->shouldDisplayTranslation = true;
    DataSource::sharedDataSource()->appSetting()->readMode = 1;
    auto lesson = benchLesson(env.home() / "work");
    // A package that is missing or holds, say, 29 sentences ends the run with an error instead of
    // timing a shorter list.
    if (!lesson->sentences() || lesson->sentences()->size() != kSentences) {
        state.SkipWithError("the bench lesson's package was not read");
        return;
    }
    auto screen = std::make_shared<ExerciseViewController>(std::make_shared<Book>(), lesson);
    env.driver().showInNavigation(screen);
    // Lets the first display finish before the loop, so it is not counted as a reload.
    env.driver().settle();
    scoreEveryRow(*screen, *lesson);
    for (auto _ : state) {
        screen->tableView().reloadData();
        // Settling belongs to the measured time: it runs the work the reload leaves to the loop.
        env.driver().settle();
    }
    // The screen goes first, while the shared data source and the environment still exist.
    screen.reset();
    DataSource::releaseInstance();
}
BENCHMARK(BM_ReloadScoredSentenceList)->Unit(benchmark::kMillisecond);

}  // namespace
