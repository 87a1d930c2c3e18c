// assess REF.wav LEARNER.wav REF.meta PROMPT_DIR/
//
// Runs one assessment and prints the whole result record as JSON. Exits 0 whenever the engine
// returned a record, whatever its status; 2 on bad usage or an unreadable meta file.
#include "engines/StdoutRedirect.h"
#include "engines/assessment/Assessment.h"
#include "engines/assessment/memory/BlockChain.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

nlohmann::json toJson(const assess::AResult& r) {
    nlohmann::json words = nlohmann::json::array();
    for (int w = 0; w < r.wordNum && w < assess::kAResultMaxWords; ++w) {
        const assess::AResultWord& word = r.words[w];
        nlohmann::json phones = nlohmann::json::array();
        for (int p = 0; p < word.phoneCount && p < assess::kAResultMaxPhones; ++p)
            phones.push_back({{"text", word.phoneTexts[p]}, {"score", word.phoneScores[p]}});
        words.push_back({{"text", word.wordText}, {"phones", phones}});
    }
    nlohmann::json order = nlohmann::json::array();
    for (int w = 0; w < r.wordNum && w < assess::kAResultMaxWords; ++w) order.push_back(r.wordOrder[w]);
    return {{"returnCode", r.returnCode},     {"sentenceScore", r.sentenceScore},
            {"feedbackScore", r.feedbackScore}, {"wordNum", r.wordNum},
            {"feedbackText", r.feedbackText},   {"wordOrder", order},
            {"words", words}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: assess REF.wav LEARNER.wav REF.meta PROMPT_DIR/\n");
        return 2;
    }
    std::int32_t length = 0;
    char* meta = assess::ReadFile(argv[3], &length);
    if (!meta) {
        std::fprintf(stderr, "assess: cannot read %s\n", argv[3]);
        return 2;
    }
    std::string prompts = argv[4];
    if (!prompts.empty() && prompts.back() != '/') prompts += '/';
    assess::AResult result;
    {
        const StdoutRedirect toStderr(STDERR_FILENO);  // stdout holds only the JSON
        result = assess::DiagnoseEmbeddedInterface1(argv[1], argv[2], meta, length, prompts.c_str());
    }
    assess::chain_free(meta);
    std::printf("%s\n", toJson(result).dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    return 0;
}
