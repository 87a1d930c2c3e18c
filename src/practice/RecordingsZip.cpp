/*
 * Picks one round's MP3s out of the collected recordings, then zips and keeps them on a worker
 * queue. pack() does everything that reads the Result before it queues anything: it takes the
 * date, derives the zip's path and filters the entries, so the queued operation works on its own
 * copies. The completion follows on the main run loop.
 */
#include "practice/RecordingsZip.h"

#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/transfer/FileUploader.h"
#include "core/transfer/RoundRecordings.h"
#include "core/zip/ZipArchive.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "practice/AttemptScorer.h"

#include <filesystem>
#include <stdexcept>

namespace practice {

namespace {
constexpr const char* kLogTag = "practice";
}

std::map<std::string, std::string> RecordingsZip::roundRecordings(const Result& result,
                                                                  const std::map<std::string, std::string>& recordings) {
    std::map<std::string, std::string> entries;
    for (const auto& [key, sentence] : result.sentenceResults()) {
        (void)sentence;
        // Keys are numbers as text, one above the number in the file name: key "3" looks up
        // mp3Name(2). A sentence without a recording adds no entry.
        const std::string name = AttemptScorer::mp3Name(ReplyValue::integerOfText(key) - 1);
        if (auto found = recordings.find(name); found != recordings.end()) entries.insert(*found);
    }
    return entries;
}

bool RecordingsZip::write(const std::string& zipPath, const std::map<std::string, std::string>& entries) {
    ZipArchive zip;
    if (!zip.createZipFile2(zipPath)) {
        fnd::Log::warning(kLogTag, "cannot create the recordings zip");
        return false;
    }
    for (const auto& [name, path] : entries) {
        std::error_code error;
        // With the error_code overload a failed check does not throw; the file counts as missing.
        if (!std::filesystem::exists(path, error)) {
            fnd::Log::info(kLogTag, "no recording " + name);
            continue;
        }
        zip.addFileToZip(path, name);
    }
    // Missing files do not make the result false.
    const bool closed = zip.closeZipFile2();
    fnd::Log::info(kLogTag, std::string("Zipped file with result ") + (closed ? "1" : "0"));
    return closed;
}

void RecordingsZip::pack(const Result& result, const std::map<std::string, std::string>& recordings,
                         fnd::OperationQueue& queue, Completion done) {
    // The date names the zip and is dereferenced below, so a result without one is refused before
    // anything is queued.
    if (!result.resultDate()) throw std::logic_error("a result is packed after it was stored");
    const std::string zipPath = FileUploader::recordingsZipPath(*result.resultDate());
    const std::string zipName = std::filesystem::path(zipPath).filename().string();
    auto entries = roundRecordings(result, recordings);
    auto loop = fnd::RunLoop::main();
    const fnd::Date date = *result.resultDate();
    // `done` moves on to the main loop: what it holds (the screen, the round) is never released on the queue.
    queue.addOperation([zipPath, zipName, date, entries = std::move(entries), loop, done = std::move(done)]() mutable {
        write(zipPath, entries);
        RoundRecordings::keep(date, entries);
        // This needs the outer lambda to be mutable: in a const one the move would silently copy,
        // and the copy left behind would be released on the queue.
        loop->post([zipName, zipPath, done = std::move(done)] { done(zipName, zipPath); });
    });
}

}  // namespace practice
