/*
 * Stores a finished test's record in a keyed archive named after the exam id and reads it back.
 * archiveTo and read both check the id before archivePath turns it into a file name, and the two
 * coder methods translate between fields and archive keys.
 */
#include "exams/answers/YCResult.h"

#include "exams/paper/PaperIds.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Log.h"

// Only joins the text and checks nothing, so a new caller has to test the id itself.
std::filesystem::path YCResult::archivePath(const std::filesystem::path& documents, const std::string& examId) {
    return documents / (examId + ".arch");
}

bool YCResult::archiveTo(const std::filesystem::path& documents, const std::string& examId) const {
    if (!exams::isSafeId(examId)) return false;
    // The archive value takes a shared pointer, which a const record cannot offer of itself, so a
    // copy is archived.
    auto self = std::make_shared<YCResult>(*this);
    const bool written = fnd::KeyedArchive::archiveRootToFile(fnd::ArchiveValue(self),
                                                             archivePath(documents, examId));
    if (written) fnd::Log::info("YCResult", "success!");
    else fnd::Log::error("YCResult", "The test record could not be archived");
    return written;
}

std::shared_ptr<YCResult> YCResult::read(const std::filesystem::path& documents, const std::string& examId) {
    if (!exams::isSafeId(examId)) return nullptr;
    const auto root = fnd::KeyedArchive::unarchiveFile(archivePath(documents, examId));
    return root ? root->objectAs<YCResult>() : nullptr;
}

// These keys are the stored format: decodeWithCoder must use the same ones, and renaming one cuts
// off the values in records already on disk.
void YCResult::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeString("testName", testName);
    coder.encodeString("paperName", paperName);
    coder.encodeDate("beginDate", beginDate);
    coder.encodeString("score", score);
    coder.encodeString("uploadType", uploadType);
    coder.encodeString("zipAddress", zipAddress);
}

void YCResult::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    testName = coder.decodeString("testName");
    paperName = coder.decodeString("paperName");
    beginDate = coder.decodeDate("beginDate");
    score = coder.decodeString("score");
    uploadType = coder.decodeString("uploadType");
    zipAddress = coder.decodeString("zipAddress");
}
