#pragma once

#include "platform/foundation/Archivable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class Lesson;

// A stored exam-book record. The catalogue replies arrive as Book records and nothing makes one of these; the
// class is registered so that archives holding one stay readable.
class ExamBook : public fnd::Archivable {
public:
    std::int64_t examBookID = 0;
    std::string examBookName;
    std::int64_t examBookIndex = 0;
    std::int64_t examLessonCount = 0;
    std::vector<std::shared_ptr<Lesson>> examLessons;

    // "bookId", "bookName" and "bookIndex" of a reply object.
    static std::shared_ptr<ExamBook> fromDictionary(const nlohmann::json& object);

    std::string archiveClassName() const override { return "ExamBook"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
