#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

class Result;
namespace fnd {
class OperationQueue;
}

namespace practice {

// Packs a stored follow-read result's recordings into the zip the recordings uploader sends
// (FileUploader::recordingsZipPath of the result's date, in the temporary folder).
class RecordingsZip {
public:
    // Zip name and full path, on the main run loop.
    using Completion = std::function<void(const std::string& zipName, const std::string& zipPath)>;

    // The entries of `recordings` (entry name "1-%ld.mp3" to MP3 path) whose sentence has a
    // result in `result`; the rest belong to another round. The result must have its date.
    static std::map<std::string, std::string> roundRecordings(const Result& result,
                                                              const std::map<std::string, std::string>& recordings);

    // Writes the zip on `queue` (each entry named by its key; missing files are skipped and
    // logged), keeps the round's recordings beside it (RoundRecordings) and continues on the main
    // run loop.
    static void pack(const Result& result, const std::map<std::string, std::string>& recordings,
                     fnd::OperationQueue& queue, Completion done);

    // Writes the zip now; false when it cannot be created or closed.
    static bool write(const std::string& zipPath, const std::map<std::string, std::string>& entries);
};

}  // namespace practice
