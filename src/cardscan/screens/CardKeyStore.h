#pragma once

#include <memory>
#include <optional>

class CardAnswerInfo;
class OtherHomeworkInfo;

// The answer key fetched last, kept with its homework under the user-defaults key "pcWorkAnswer": a
// dictionary of two keyed archives, "pcHomeworkInfo" (the homework) and "cardAnswerInfo" (the key).
class CardKeyStore {
public:
    static constexpr const char* kDefaultsKey = "pcWorkAnswer";

    struct Entry {
        std::shared_ptr<OtherHomeworkInfo> homework;
        std::shared_ptr<CardAnswerInfo> key;
    };

    // Replaces the kept entry and writes the defaults out.
    static void save(const OtherHomeworkInfo& homework, const CardAnswerInfo& key);
    // The kept entry, or nothing when there is none or it does not read back.
    static std::optional<Entry> load();
    // Whether the key fetched for `fetchedFor` is the key of `homework`: the same examId and the same id.
    static bool isKeyOf(const OtherHomeworkInfo& fetchedFor, const OtherHomeworkInfo& homework);
    // The key for `homework`: `given` when it was fetched for that homework, else the kept key when that one
    // was; nothing otherwise.
    static std::shared_ptr<CardAnswerInfo> keyFor(const OtherHomeworkInfo& homework, const std::optional<Entry>& given);
};
