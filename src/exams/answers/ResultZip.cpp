/*
 * Packs a test's two text files and its converted recordings into one zip. One flag carries
 * success through the steps: after the first failure the remaining additions are skipped.
 */
#include "exams/answers/ResultZip.h"

#include "core/zip/ZipArchive.h"
#include "exams/answers/YCWriteToTxt.h"
#include "platform/foundation/Log.h"

namespace exams {

bool ResultZip::make(const std::filesystem::path& documents, const std::string& zipName, const Recordings& recordings) {
    fnd::Log::info("ResultZip", "start zip");
    const YCWriteToTxt files(documents);
    ZipArchive zip;
    bool added = zip.createZipFile2((documents / zipName).string()) &&
                 zip.addFileToZip(files.getTxtPathWith(YCWriteToTxt::kAnswerName).string(), "answer.txt") &&
                 zip.addFileToZip(files.getTxtPathWith(YCWriteToTxt::kResultName).string(), "examResult.txt");
    for (const auto& [entry, file] : recordings) added = added && zip.addFileToZip(file.string(), entry);
    // Closed even after a failed addition. A zip that closes but lacks an entry still counts as
    // failed, and its file is not removed here.
    const bool closed = zip.closeZipFile2();
    fnd::Log::info("ResultZip", closed ? "The result zip was closed" : "The result zip could not be closed");
    return added && closed;
}

} // namespace exams
