/*
 * Offers the entry points that run an assessment, and a reader for whole files.
 * DiagnoseEmbeddedInterface1 stores the prompt folder, derives the feedback path and calls
 * DiagnoseEmbedded, which packs the arguments into an AssessmentRun. The folder passes between
 * them through one static string, so calls must not overlap on several threads, and a direct
 * DiagnoseEmbedded call uses whatever folder was stored last.
 */
#include "engines/assessment/Assessment.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/files/AssessmentPaths.h"
#include "engines/assessment/AssessmentRun.h"
#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/memory/ChainScope.h"

#include <cstdio>
#include <string>

namespace assess {
namespace {

// The prompt folder of the latest DiagnoseEmbeddedInterface1 call, copied.
std::string& promptFolder() {
    static std::string folder;
    return folder;
}

// Building a std::string from a null pointer is undefined, so null becomes empty text here.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

}  // namespace

AResult DiagnoseEmbeddedInterface1(const char* referencePath, const char* learnerPath, const char* meta,
                                   std::int32_t metaLength, const char* promptFolderPath) {
    promptFolder() = text(promptFolderPath);
    const std::string learner = text(learnerPath);
    const auto feedback = AssessmentPaths::feedbackPath(learner);
    if (!feedback) {
        AResult r{};
        r.returnCode = kAStatusLearnerUnreadable;
        return r;
    }
    // The feedback path lives in the local optional until this call returns, and the callee makes
    // its own copy.
    return DiagnoseEmbedded(referencePath, learnerPath, feedback->c_str(), 1, 1, 0, -1, nullptr, meta, metaLength,
                            "1", nullptr);
}

AResult DiagnoseEmbedded(const char* referencePath, const char* learnerPath, const char* feedbackPath,
                         std::int32_t distanceMode, std::int32_t feedbackAudio, std::int32_t leadInCut,
                         std::int32_t /*spare*/, const char* extraWords, const char* meta, std::int32_t metaLength,
                         const char* /*spareText*/, std::int32_t* /*spareResult*/) {
    // Declared first, so it is destroyed last, after the arguments and the run.
    ChainScope scope;
    AssessmentRun::Arguments args;
    args.referencePath = text(referencePath);
    args.learnerPath = text(learnerPath);
    args.feedbackPath = text(feedbackPath);
    args.promptFolder = promptFolder();
    args.distanceMode = distanceMode;
    args.feedbackAudio = feedbackAudio != 0;
    args.leadInCut = leadInCut != 0;
    args.extraWords = extraWords;
    args.meta = meta;
    args.metaLength = metaLength;
    return AssessmentRun(std::move(args)).run();
}

char* ReadFile(const char* path, std::int32_t* length) {
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    // A file that cannot be opened leaves *length untouched, so callers must test the pointer
    // first.
    if (!f) return nullptr;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    // An empty file gets a block of 1 byte, which tells it from a failure: the pointer is not null
    // and the length is 0. A file of 5 bytes gets exactly 5, with no terminating NUL.
    char* block = size >= 0 && size <= INT32_MAX ? static_cast<char*>(process_chain().allocate(static_cast<size_t>(size) + (size == 0))) : nullptr;
    if (!block) {
        std::fclose(f);
        if (length) *length = 0;
        return nullptr;
    }
    const size_t got = std::fread(block, 1, static_cast<size_t>(size), f);
    std::fclose(f);
    // Reports the bytes really read, which a short read makes fewer than the block holds.
    if (length) *length = static_cast<std::int32_t>(got);
    return block;
}

}  // namespace assess
