#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/Archivable.h"
#include "platform/foundation/Date.h"

class Sentence;

// One lesson of a book (or one listening material) with the state of its
// content on the device. Archived by field name; a stored "downloading"
// comes back as "downloadable", since no download survives the process.
class Lesson : public fnd::Archivable, public std::enable_shared_from_this<Lesson> {
public:
    using SentenceList = std::vector<std::shared_ptr<Sentence>>;

    static constexpr std::int32_t kStatusMissing = 0;       // listening audio not on the device
    static constexpr std::int32_t kStatusDownloadable = 1;
    static constexpr std::int32_t kStatusDownloading = 2;
    static constexpr std::int32_t kStatusReady = 3;

    std::int64_t bookIndexID = 0;
    std::int64_t lessonIndexID = 0;  // 0-based position in the book's list
    std::int64_t lessonId = 0;       // names the package file and the lesson folder
    std::string lessonName;
    std::int32_t status = kStatusMissing;
    double downloadProgress = 0.0;
    std::string mp3Url;  // listening materials; archived only when set
    std::int64_t homeworkId = 0;
    std::string title;
    std::optional<fnd::Date> loadedDate;
    bool isSelected = false;  // not archived
    bool isStick = false;     // not archived

    // Lessons are the same when bookIndexID and lessonId are.
    bool isEqual(const Lesson& other) const {
        return bookIndexID == other.bookIndexID && lessonId == other.lessonId;
    }

    // The sentences of the lesson's package (path kind EVPathTypeLessonPackage),
    // read once and kept; nullptr (and nothing kept) while the package is
    // missing or unreadable.
    std::shared_ptr<const SentenceList> sentences();
    // The sentences of the package at packagePath, read once and kept; nullptr
    // (and nothing kept) when the package is missing or unreadable.
    std::shared_ptr<const SentenceList> sentencesFromPackage(const std::string& packagePath);

    // The lesson-list reply text as JSON text: single quotes become double
    // quotes, then every "@" an apostrophe.
    static std::string lessonListReplyText(std::string wire);
    // Whether the lesson's package file is on the device.
    static bool packageFileExists(const Lesson& lesson);
    // The lessons of a lesson-list reply array for the book with bookIndexID:
    // positions 0, 1, 2 ..., status 1, or 3 when packageExists says so.
    static std::vector<std::shared_ptr<Lesson>> lessonsFromReply(
        const nlohmann::json& array, std::int64_t bookIndexID,
        const std::function<bool(const Lesson&)>& packageExists = packageFileExists);

    std::string archiveClassName() const override { return "Lesson"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;

private:
    std::shared_ptr<const SentenceList> sentences_;
};
