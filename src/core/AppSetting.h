#pragma once

#include "platform/foundation/Archivable.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class BookCategory;

// The pupil's practice and reminder settings, kept by DataSource under the user-defaults key
// "AppSetting".
class AppSetting : public fnd::Archivable {
public:
    static constexpr std::int64_t kNotFound = std::numeric_limits<std::int64_t>::max();

    AppSetting(); // the defaults of a new record

    std::vector<std::shared_ptr<BookCategory>> allBookCategory; // the last list received; not archived
    std::shared_ptr<BookCategory> selectedBookCategory;
    std::int64_t passScore = 0;
    std::int64_t dicTimes = 0;
    bool isEffectSoundOn = false;
    bool shouldDisplayTranslation = false;
    std::int64_t readMode = 0;
    std::int64_t defReadOrLis = 0;
    std::int64_t strictDegree = 0; // 0 "严格拒绝", 1 "中等难度", 2 "鼓励为主"
    bool remindStudy = false;
    std::string remindTime;  // "HH:mm"
    std::string currentBook; // name of the word list last chosen

    // Position of the selected category in allBookCategory (by category id); kNotFound when
    // either is missing or the category is not in the list.
    std::int64_t selectedCategoryIndex() const;

    std::string archiveClassName() const override { return "AppSetting"; }
    void encodeWithCoder(fnd::KeyedArchiver& coder) const override;
    // Every field is read (a missing key gives nil, 0 or NO), not the defaults of a new record.
    void decodeWithCoder(const fnd::KeyedUnarchiver& coder) override;
};
