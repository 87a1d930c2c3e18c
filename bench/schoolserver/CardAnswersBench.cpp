/*
 * Times two uses of a folder of stored card answers: adding card scores to a homework list reply,
 * and opening the store followed by one lookup. Both get their folder from the same helper, which
 * fills it on the first request for a count and hands back the same path afterwards, so filling it
 * stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include "schoolserver/CardAnswers.h"
#include "schoolserver/HomeworkSite.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

constexpr int kHomeworks = 40;

// The data folders made, removed when the benchmark ends.
struct Folders {
    ~Folders()
    {
        // The error_code overload reports a failed removal without throwing, which would end the
        // program if it left a destructor.
        std::error_code ec;
        for (const auto& [count, folder] : made)
            std::filesystem::remove_all(folder, ec);
    }
    std::map<int, std::filesystem::path> made;
};

// A data folder with `count` cards of about 6 KB kept as the server keeps them, spread over the homeworks; made once
// per count.
std::filesystem::path folderWith(int count)
{
    // Being a local static, this is destroyed at normal program exit, after the benchmarks that
    // share the folders have run.
    static Folders folders;
    auto& made = folders.made;
    if (auto found = made.find(count); found != made.end())
        return found->second;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("parlora-bench-cards-" + std::to_string(::getpid()) + "-" + std::to_string(count));
    schoolserver::CardAnswers cards(folder / "received" / "cards");
    nlohmann::json answers = nlohmann::json::array();
    for (int title = 0; title < 60; ++title)
        answers.push_back({{"groupId", "g1"}, {"titleId", "t" + std::to_string(title)}, {"answer", std::string(20, 'A')}});
    for (int number = 1; number <= count; ++number) {
        // The remainder spreads the cards over ids 1 to 40: card 39 goes to homework 40, card 40
        // to homework 1. With 2000 cards each homework gets 50, with 20000 it gets 500.
        const nlohmann::json card = {{"userId", "1001"}, {"homeworkId", std::to_string(1 + number % kHomeworks)},
                                     {"worktype", "1"}, {"examId", "3101"}, {"answers", answers}};
        cards.keep(card);
    }
    return made[count] = folder;
}

// The website homework list as the data folder writes it.
std::string homeworkList()
{
    // The ids run from 1 to 40 like those of the stored cards, so each listed homework has cards
    // to find.
    nlohmann::json list = nlohmann::json::array();
    for (int homework = 1; homework <= kHomeworks; ++homework)
        list.push_back({{"id", homework}, {"title", "card"}, {"worktype", "1"}, {"scoreId", "0"}});
    return list.dump();
}

void homeworkListWithCards(benchmark::State& state)
{
    // The site is built before the loop, so its start is not part of the measured time.
    schoolserver::HomeworkSite site(folderWith(static_cast<int>(state.range(0))), {});
    const schoolserver::SchoolServer::Reply reply{200, homeworkList()};
    for (auto _ : state)
        benchmark::DoNotOptimize(site.withCardScores(reply));
}

void startWithCards(benchmark::State& state)
{
    const auto folder = folderWith(static_cast<int>(state.range(0))) / "received" / "cards";
    // Here the store is constructed anew in each iteration, so opening the folder is timed
    // together with the lookup.
    for (auto _ : state)
        benchmark::DoNotOptimize(schoolserver::CardAnswers(folder).lastOf("1"));
}

}  // namespace

BENCHMARK(homeworkListWithCards)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(startWithCards)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
