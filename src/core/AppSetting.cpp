/*
 * Sets the defaults of a new settings record, locates the selected category and converts the
 * record to and from its archive. Encoding and decoding meet only through the key strings, so a
 * key must change on both sides or stored values are lost. The category list is not archived: a
 * new record that was just decoded has a selection but gives kNotFound until a list is set.
 */
#include "core/AppSetting.h"

#include "core/BookCategory.h"
#include "platform/foundation/KeyedArchive.h"

AppSetting::AppSetting()
    : passScore(75), dicTimes(5), isEffectSoundOn(true), readMode(1), remindStudy(true), remindTime("20:00") {}

std::int64_t AppSetting::selectedCategoryIndex() const {
    if (!selectedBookCategory) return kNotFound;
    // Compares ids, not pointers, because a decoded selection is a different object from the
    // list's entry. Null entries are skipped, and the first of several equal ids wins.
    for (size_t i = 0; i < allBookCategory.size(); ++i)
        if (allBookCategory[i] && allBookCategory[i]->categoryID == selectedBookCategory->categoryID)
            return static_cast<std::int64_t>(i);
    return kNotFound;
}

void AppSetting::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    if (selectedBookCategory) coder.encodeValue("selectedBookCategory", fnd::ArchiveValue(selectedBookCategory));
    coder.encodeInt("passScore", passScore);
    coder.encodeInt("dicTimes", dicTimes);
    coder.encodeBool("isEffectSoundOn", isEffectSoundOn);
    coder.encodeBool("shouldDisplayTranslation", shouldDisplayTranslation);
    coder.encodeInt("readMode", readMode);
    coder.encodeInt("defReadOrLis", defReadOrLis);
    coder.encodeInt("strictDegree", strictDegree);
    coder.encodeString("currentBook", currentBook);
    // Stored as the integer 0 or 1, unlike the other flags; decoding takes any non-zero value as
    // on.
    coder.encodeInt("remindStudy", remindStudy ? 1 : 0);
    coder.encodeString("remindTime", remindTime);
}

void AppSetting::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    selectedBookCategory = coder.decodeObject<BookCategory>("selectedBookCategory");
    passScore = coder.decodeInt("passScore");
    dicTimes = coder.decodeInt("dicTimes");
    isEffectSoundOn = coder.decodeBool("isEffectSoundOn");
    shouldDisplayTranslation = coder.decodeBool("shouldDisplayTranslation");
    readMode = coder.decodeInt("readMode");
    defReadOrLis = coder.decodeInt("defReadOrLis");
    strictDegree = coder.decodeInt("strictDegree");
    currentBook = coder.decodeString("currentBook");
    remindStudy = coder.decodeInt("remindStudy") != 0;
    remindTime = coder.decodeString("remindTime");
}
