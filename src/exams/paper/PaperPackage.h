#pragma once

#include "exams/paper/YCExamModel.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// A downloaded paper: the package Documents/<examId>.zip, unpacked into Documents/<examId>/, and whether
// the device can take it. Used by the paper list and the test player, on the main thread.
//
// Unpacking never leaves the folder and never looks done when it is not: besides ZipArchive's refusals
// (absolute names, "..", links, writes through links, the size limits), a name that occurs twice and an
// entry that is not a regular file refuse the package; entries are written into a temporary folder beside
// the paper's folder, which is renamed into place only when every entry was written and its CRC held.
class PaperPackage {
public:
    // Why a package was refused, or nothing when it is supported.
    struct Support {
        std::optional<std::string> refusal;
        std::shared_ptr<YCExamModel> exam;  // the parsed exam.xml ("(null)" model when unreadable)
        bool supported() const { return !refusal; }
    };

    static std::filesystem::path zipPath(const std::filesystem::path& documents, const std::string& examId);
    static std::filesystem::path folderPath(const std::filesystem::path& documents, const std::string& examId);

    // Unpacks the paper unless its folder exists. The refusal, or nothing when the folder is there.
    static std::optional<std::string> unpack(const std::filesystem::path& documents, const std::string& examId);
    // Unpacks a zip into `folder`, which must not exist yet.
    static std::optional<std::string> unpackTo(const std::filesystem::path& zip, const std::filesystem::path& folder);

    // Takes a finished download `part` as the paper's package: it is unpacked into the paper's folder (an
    // older folder is replaced) and only then renamed to the package path. A part that does not unpack (an
    // error page, a cut package) is deleted with whatever it left, and its refusal returned.
    static std::optional<std::string> install(const std::filesystem::path& part, const std::filesystem::path& documents,
                                              const std::string& examId);

    // Whether an unpacked paper can be taken: exam.xml readable and "0.mp3" present, `isAnswerCard` not 1,
    // a group of type 1, 4, 5, 6 or 7 with an item in its counted list, and every id a safe path component.
    static Support check(const std::filesystem::path& folder);
    // unpack, then check.
    static Support open(const std::filesystem::path& documents, const std::string& examId);
};
