/*
 * Works out from a result's fields which files on the device belong to it and deletes them,
 * without checking first that they exist.
 */
#include "practice/ResultFiles.h"

#include "core/Result.h"
#include "core/transfer/FileUploader.h"
#include "platform/foundation/StorageFolders.h"

namespace practice {

namespace fs = std::filesystem;

namespace {

// The error_code overload keeps a failed removal from throwing, so the remaining files still get
// their turn.
void removeAll(const std::vector<fs::path>& files)
{
    for (const auto& file : files) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

}  // namespace

std::vector<fs::path> ResultFiles::answerZip(const Result& result)
{
    // Only a plain file name of the documents folder: a stored name never reaches elsewhere.
    const fs::path name(result.testExamZipPath);
    // "a/b.zip" differs from its filename "b.zip" and is refused; "." and ".." equal their own
    // filename and need the separate tests.
    if (result.testExamZipPath.empty() || name != name.filename() || name == "." || name == "..") return {};
    return {fnd::StorageFolders::documents() / name};
}

std::vector<fs::path> ResultFiles::of(const Result& result)
{
    std::vector<fs::path> files = answerZip(result);
    if (result.resultType == Result::FollowRead && result.resultDate())
        files.emplace_back(FileUploader::recordingsZipPath(*result.resultDate()));
    return files;
}

void ResultFiles::remove(const Result& result)
{
    removeAll(of(result));
}

void ResultFiles::removeAnswerZip(const Result& result)
{
    removeAll(answerZip(result));
}

}  // namespace practice
