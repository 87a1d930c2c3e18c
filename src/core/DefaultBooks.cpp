/*
 * Turns the bundled JSON list into Book and Lesson objects and installs their files along the way.
 * A path taken from the JSON goes through resourceFile before anything is copied from it, and
 * copyFile keeps files that are already installed, so a second run copies just what is absent.
 * Identifiers are filled in before the Book or Lesson is handed to the storage path lookup. A
 * lesson counts as ready when its package was in place or has just been copied.
 */
#include "core/DefaultBooks.h"

#include "core/Book.h"
#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/StoragePaths.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Log.h"

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Lesson ids come from the position: index 0 gets 896, index 2 gets 898. Numbering restarts in
// each book, so lessons of two books share ids and only bookIndexID tells them apart.
constexpr std::int64_t kLessonIdBase = 896;

std::string textOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A resource path named by the resource file, kept inside the resource folder.
std::optional<fs::path> resourceFile(const fs::path& root, const std::string& relative) {
    // Joined with the root, an empty name would give the folder itself.
    if (relative.empty()) return std::nullopt;
    auto path = (root / relative).lexically_normal();
    // The test works on the folded path: "a/../b.jpg" becomes "b.jpg" and passes, while "../b.jpg"
    // starts with ".." and is refused.
    auto inside = path.lexically_relative(root.lexically_normal());
    if (inside.empty() || *inside.begin() == "..") return std::nullopt;
    return path;
}

// Copies under a temporary name that is renamed into place once the bytes are on disk, so a
// copy cut short never leaves a file that counts as installed. An existing file is kept.
bool copyFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // False covers "already there" as well as a failed copy, so a caller that needs to know
    // whether the file exists must look first, as lessonIsReady does.
    if (fs::exists(to, ec)) return false;
    auto bytes = fnd::AtomicFile::read(from);
    return bytes && fnd::AtomicFile::write(to, *bytes);
}

bool lessonIsReady(const std::shared_ptr<Lesson>& lesson, const json& packPaths, size_t i, const fs::path& root) {
    // Packages pair with lesson names by index. A lesson beyond the end of packPath stays
    // downloadable, as this test comes before the look at the disk.
    if (!packPaths.is_array() || i >= packPaths.size()) return false;
    const fs::path package = *EVGetPathWithType(EVPathTypeLessonPackage, std::shared_ptr<const Lesson>(lesson));
    std::error_code ec;
    // An installed package settles the matter before the entry is examined, so the entry may then
    // even be null.
    if (fs::exists(package, ec)) return true;
    auto source = packPaths[i].is_string() ? resourceFile(root, packPaths[i].get<std::string>()) : std::nullopt;
    return source && fs::exists(*source, ec) && copyFile(*source, package);
}

} // namespace

DefaultBooks::Shelf DefaultBooks::read(const fs::path& resourceRoot) {
    auto text = fnd::AtomicFile::read(resourceRoot / kResourceName);
    // With exceptions turned off, malformed text parses to a discarded value, which is no array,
    // so a missing file, bad JSON and a wrong top-level type all end in the same warning.
    auto books = text ? json::parse(*text, nullptr, false) : json();
    Shelf shelf;
    if (!books.is_array()) {
        fnd::Log::warning("DefaultBooks", "the default books resource is missing or unreadable");
        return shelf;
    }
    for (const auto& object : books) {
        if (!object.is_object()) continue;
        auto book = std::make_shared<Book>();
        book->bookID = ReplyValue::integer(object, "bookId");
        book->bookName = textOf(object, "bookName");
        book->content = textOf(object, "content");
        book->imageSrc = textOf(object, "imgSrc");
        book->bookIndexID = ReplyValue::integer(object, "bookIndexId");
        book->countLesson = ReplyValue::integer(object, "countLesson");
        // The copy's result is ignored: a book is listed with or without its cover.
        if (auto cover = resourceFile(resourceRoot / "BookImage", book->imageSrc))
            copyFile(*cover, *EVGetPathWithType(EVPathTypeBookImage, std::shared_ptr<const Book>(book)));

        const json names = object.value("lessonName", json::array());
        const json packPaths = object.value("packPath", json::array());
        std::vector<std::shared_ptr<Lesson>> lessons;
        for (size_t i = 0; names.is_array() && i < names.size(); ++i) {
            auto lesson = std::make_shared<Lesson>();
            lesson->lessonIndexID = static_cast<std::int64_t>(i);
            lesson->lessonId = static_cast<std::int64_t>(i) + kLessonIdBase;
            // A name that is not a string still makes a lesson, with an empty name, which keeps
            // later indexes in step with packPath.
            lesson->lessonName = names[i].is_string() ? names[i].get<std::string>() : std::string();
            lesson->bookIndexID = book->bookIndexID;
            lesson->status = Lesson::kStatusDownloadable;
            if (lessonIsReady(lesson, packPaths, i, resourceRoot)) {
                lesson->status = Lesson::kStatusReady;
                if (!shelf.firstReadyLesson) shelf.firstReadyLesson = lesson;
            }
            lessons.push_back(lesson);
        }
        book->setLessons(lessons);
        shelf.books.push_back(book);
    }
    return shelf;
}
