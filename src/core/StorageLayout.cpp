/*
 * Builds the paths of stored files from ids and names, on top of the root folders given by
 * StorageFolders. A book's files share one folder under Caches/Package, where lesson 7 has both a
 * package file "7" and a folder "Lesson7", so the two names do not clash. Paths built through
 * created also get their folder made; most others are only put together as text. Names that come
 * in as text pass through safeFileName before they become a path component.
 */
#include "core/StorageLayout.h"

#include "platform/foundation/StorageFolders.h"

#include <cctype>
#include <cstdio>

namespace {

namespace fs = std::filesystem;
using fnd::StorageFolders;

// Ensures the folder, not the file: a returned path does not tell whether the file exists.
std::string created(const fs::path& folder, const fs::path& file)
{
    StorageFolders::ensureFolder(folder);
    return file.string();
}

fs::path packageDir(std::int64_t bookIndexID) { return StorageFolders::caches() / "Package" / std::to_string(bookIndexID); }

fs::path lessonFolder(std::int64_t bookIndexID, std::int64_t lessonId)
{
    return packageDir(bookIndexID) / ("Lesson" + std::to_string(lessonId));
}

} // namespace

std::string StorageLayout::documents() { return StorageFolders::documents().string(); }

std::string StorageLayout::temp() { return StorageFolders::tmp().string(); }

std::string StorageLayout::caches() { return StorageFolders::caches().string(); }

std::string StorageLayout::examMp3Dir(const std::string& userKey)
{
    return (StorageFolders::caches() / "ExamMP3" / safeFileName(userKey)).string();
}

std::string StorageLayout::userDataArchive() { return (StorageFolders::documents() / "UserData.arch").string(); }

// The folder ensured is one level deeper than the picture's. A slash in the name is escaped, so
// "book/a.png" becomes the single component "book%2Fa.png" directly in bookImage.
std::string StorageLayout::bookImage(const std::string& imageSrc)
{
    const auto folder = StorageFolders::caches() / "bookImage";
    StorageFolders::ensureFolder(folder / "book");
    return (folder / safeFileName(imageSrc)).string();
}

std::string StorageLayout::bookPackageDir(std::int64_t bookIndexID) { return packageDir(bookIndexID).string(); }

std::string StorageLayout::lessonPackage(std::int64_t bookIndexID, std::int64_t lessonId)
{
    return created(packageDir(bookIndexID), packageDir(bookIndexID) / std::to_string(lessonId));
}

// The archive is named by lessonIndexID, whereas the package and the lesson folder use lessonId;
// the two ids must not be swapped.
std::string StorageLayout::lessonLogZip(std::int64_t bookIndexID, std::int64_t lessonIndexID)
{
    const auto folder = packageDir(bookIndexID);
    return created(folder, folder / (std::to_string(lessonIndexID) + ".zip"));
}

// Ensures the parent only. The lesson's own folder is ensured by sentenceFile.
std::string StorageLayout::lessonDir(std::int64_t bookIndexID, std::int64_t lessonId)
{
    return created(packageDir(bookIndexID), lessonFolder(bookIndexID, lessonId));
}

std::string StorageLayout::sentenceFile(std::int64_t bookIndexID, std::int64_t lessonId, std::int64_t sentenceIndexID,
                                        const char* suffix)
{
    const auto folder = lessonFolder(bookIndexID, lessonId);
    return created(folder, folder / (std::to_string(sentenceIndexID) + suffix));
}

// `forced` wins over the setting, so degree 0 with `forced` still gives the "A" name. Degrees 0, 1
// and 2 have separate files, while 2 and 3 share one.
std::string StorageLayout::recordWav(std::int64_t strictDegree, bool forced)
{
    const char* name = strictDegree == 1 || forced ? "ArecordedFile.wav"
                       : strictDegree != 0        ? "recordedFile.wav"
                                                  : "NrecordedFile.wav";
    return (StorageFolders::tmp() / name).string();
}

std::string StorageLayout::feedbackWav() { return (StorageFolders::tmp() / "feedback.wav").string(); }

std::string StorageLayout::animationDir() { return (StorageFolders::documents() / "Animation").string(); }

std::string StorageLayout::animationImage(std::int64_t number, const char* suffix)
{
    return (StorageFolders::documents() / "Animation" / ("Animation" + std::to_string(number) + suffix)).string();
}

std::string StorageLayout::appImage(const std::string& imagePath)
{
    const auto folder = StorageFolders::caches() / "appImage";
    return created(folder, folder / safeFileName(imagePath));
}

// The percent sign is escaped too, so two different texts cannot end up with the same name. A
// leading dot is escaped, which turns ".." into "%2E." and keeps it from meaning the parent
// folder. An empty text stays empty.
std::string StorageLayout::safeFileName(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool plain = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
        // isalnum depends on the C locale and may accept bytes from 0x80 up; the extra test keeps
        // the name plain ASCII.
        if (plain && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A percent sign, two hex digits and the terminating zero fill the four bytes exactly.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}
