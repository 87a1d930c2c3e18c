/*
 * Takes a paper from a downloaded zip to a folder and decides whether it can be used. install and
 * unpack both go through unpackTo, which scans the entry list, extracts into a work folder and
 * renames that into place; the paper's folder is thus the sign that unpacking finished. check then
 * reads exam.xml from the folder and gives the first reason against the paper. Throughout, an
 * empty optional means success and a text is the refusal.
 */
#include "exams/paper/PaperPackage.h"
#include "platform/foundation/StorageFolders.h"

#include "core/ReplyValue.h"
#include "core/zip/ZipArchive.h"
#include "exams/paper/PaperDocument.h"
#include "exams/paper/PaperIds.h"
#include "exams/paper/YCResourceXMLParser.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLogTag = "PaperPackage";
constexpr unsigned kUnixMadeBy = 3;

// The refusal of a package whose names repeat or whose entries are not all regular files.
std::optional<std::string> scanEntries(const fs::path& zip) {
    // Reads only the zip's directory, so a bad package is refused before anything is written to
    // disk.
    unzFile unz = unzOpen64(zip.c_str());
    if (!unz) return "not a zip file";
    std::set<std::string> names;
    std::optional<std::string> refusal;
    int step = unzGoToFirstFile(unz);
    if (step != UNZ_OK) refusal = "not a zip file";
    for (; step == UNZ_OK && !refusal; step = unzGoToNextFile(unz)) {
        unz_file_info64 info{};
        char raw[1024];
        if (unzGetCurrentFileInfo64(unz, &info, raw, sizeof raw, nullptr, 0, nullptr, 0) != UNZ_OK) {
            refusal = "damaged entry";
            break;
        }
        // The stored length may exceed the buffer, so the name is cut at 1023 bytes; two longer
        // names that agree up to there count as repeated.
        std::string name(raw, std::min<size_t>(info.size_filename, sizeof raw - 1));
        // Makes "a\b" and "a/b" the same name for the repeat test, as both could end up as one
        // file.
        std::replace(name.begin(), name.end(), '\\', '/');
        // Unix zip tools keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4, whose
        // type bits 0x8000 are S_IFREG. A mode of 0 says nothing about the type and passes.
        const unsigned mode = static_cast<unsigned>(info.external_fa >> 16) & S_IFMT;
        const bool unixMade = (info.version >> 8) == kUnixMadeBy;
        if (name.empty() || name.back() == '/' || (unixMade && mode != 0 && mode != S_IFREG))
            refusal = "not a regular file: " + name;
        else if (!names.insert(name).second)
            refusal = "repeated name: " + name;
    }
    // The loop also ends when a step fails; only the end-of-list code proves that every entry was
    // seen.
    if (!refusal && step != UNZ_END_OF_LIST_OF_FILE) refusal = "damaged zip directory";
    unzClose(unz);
    return refusal;
}

// Stops at the first bad id: the exam's, then for each group its own id and those of its items.
std::optional<std::string> unsafeId(const YCExamModel& exam) {
    auto bad = [](const std::string& id) { return !exams::isSafeId(id); };
    if (bad(exam.examId)) return "unsafe id: " + exam.examId;
    for (const auto& group : exam.groupList) {
        if (bad(group->groupId)) return "unsafe id: " + group->groupId;
        for (const auto& id : group->itemIds())
            if (bad(id)) return "unsafe id: " + id;
    }
    return std::nullopt;
}

} // namespace

fs::path PaperPackage::zipPath(const fs::path& documents, const std::string& examId) {
    return documents / (examId + ".zip");
}

fs::path PaperPackage::folderPath(const fs::path& documents, const std::string& examId) { return documents / examId; }

std::optional<std::string> PaperPackage::unpack(const fs::path& documents, const std::string& examId) {
    if (!exams::isSafeId(examId)) return "unsafe id: " + examId;
    const fs::path folder = folderPath(documents, examId);
    std::error_code error;
    // symlink_status does not follow links, so a link to a folder is not taken for an unpacked
    // paper. When the folder exists the zip is not looked at and may even be absent.
    if (fs::is_directory(fs::symlink_status(folder, error))) return std::nullopt;
    return unpackTo(zipPath(documents, examId), folder);
}

std::optional<std::string> PaperPackage::unpackTo(const fs::path& zip, const fs::path& folder) {
    std::error_code error;
    if (!fs::is_regular_file(zip, error)) return "no package";
    if (auto refusal = scanEntries(zip)) return refusal;
    // A fixed name beside the folder: what a cut extraction left there is cleared first.
    const fs::path work = folder.parent_path() / ("." + folder.filename().string() + ".unpacking");
    // For Documents/42 the work folder is Documents/.42.unpacking; the shared parent keeps the
    // later rename within one directory, so the paper's folder appears in one step.
    fs::remove_all(work, error);
    const bool made = fnd::StorageFolders::ensureFolder(work);
    ZipArchive archive;
    // The tests short-circuit: without a work folder the zip is not opened, and if it does not
    // open nothing is extracted.
    const bool extracted = made && archive.unzipOpenFile(zip.string()) &&
                           archive.unzipFileTo(work.string(), ZipArchive::kKeepNamesType, true);
    archive.unzipCloseFile();
    if (!extracted) {
        fs::remove_all(work, error);
        return archive.refusedEntries().empty() ? "damaged package" : "refused entry: " + archive.refusedEntries().front();
    }
    fs::rename(work, folder, error);
    if (error) {
        fnd::Log::error(kLogTag, "Cannot move the unpacked paper into place: " + error.message());
        // This call overwrites error, so the message above has to be logged first.
        fs::remove_all(work, error);
        return "cannot write the folder";
    }
    fnd::AtomicFile::syncFolder(folder.parent_path());
    return std::nullopt;
}

std::optional<std::string> PaperPackage::install(const fs::path& part, const fs::path& documents,
                                                 const std::string& examId) {
    std::error_code error;
    std::optional<std::string> refusal;
    const fs::path folder = folderPath(documents, examId);
    // Until the id passes, folder is only a computed path: with "" or ".." it would name Documents
    // or its parent, and remove_all would delete that. The clean-up at the end repeats the test
    // for the same reason.
    if (!exams::isSafeId(examId)) {
        refusal = "unsafe id: " + examId;
    } else {
        // The older folder goes before the part is tried, as unpackTo needs the name free. If the
        // part is refused, an older zip is still there and unpack can use it again.
        fs::remove_all(folder, error);
        refusal = unpackTo(part, folder);
    }
    if (!refusal) {
        fs::rename(part, zipPath(documents, examId), error);
        if (error) refusal = "cannot write the package";
    }
    if (refusal) {
        fs::remove(part, error);
        if (exams::isSafeId(examId)) fs::remove_all(folder, error);
    }
    return refusal;
}

PaperPackage::Support PaperPackage::check(const fs::path& folder) {
    Support support;
    const exams::PaperDocument document = exams::PaperDocument::fromFile(folder / "exam.xml");
    // Parsed before any test so that exam is set even for a refused paper. An empty document
    // serves both a missing and a malformed file, which the chain below tells apart.
    support.exam = YCResourceXMLParser::parseExamDire(document);
    std::error_code error;
    if (!fs::exists(folder / "exam.xml", error)) support.refusal = "no exam.xml";
    else if (document.isEmpty()) support.refusal = "malformed exam.xml";
    else if (!fs::is_regular_file(folder / "0.mp3", error)) support.refusal = "no 0.mp3";
    else if (ReplyValue::integerOfText(support.exam->isAnswerCard) == 1) support.refusal = "answer-card paper";
    else if (std::none_of(support.exam->groupList.begin(), support.exam->groupList.end(),
                          [](const auto& group) { return group->countedItems() > 0; }))
        support.refusal = "no countable items";
    else
        support.refusal = unsafeId(*support.exam);
    return support;
}

PaperPackage::Support PaperPackage::open(const fs::path& documents, const std::string& examId) {
    // An empty document yields a model of "(null)" values and no groups, so callers get a non-null
    // exam here too.
    if (auto refusal = unpack(documents, examId)) return Support{refusal, YCResourceXMLParser::parseExamDire({})};
    return check(folderPath(documents, examId));
}
