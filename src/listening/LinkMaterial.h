#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Lesson;

// The rules of a listening material made from a scanned link: which links are taken, the material's name,
// and its id. A link material's bookIndexID is negative and new for each one (a counter kept per pupil, below
// every id already listed), so it never names the file or player of an exam book's material or of another link.
class LinkMaterial {
public:
    enum class Check { Accepted, NoNetwork, NotMp3, AlreadyDownloaded };
    static constexpr std::size_t kNameLength = 30;
    static constexpr const char* kCounterKey = "linkMaterialIndex";

    // Whether the link may be downloaded now: the network is there, it is an http or https address ending in
    // ".mp3" (compared exactly), and no material of the pupil came from it.
    static Check check(const std::string& link);
    // The alert message of a refusal.
    static const char* messageOf(Check check);
    // The base of the link's file name (its part before the first "."), percent escapes decoded and bytes that are
    // no UTF-8 replaced by U+FFFD; the first of
    // base, base_0, base_1 ... that no material has; of a longer name its last 30 characters.
    static std::string nameFor(const std::string& link, const std::vector<std::shared_ptr<Lesson>>& materials);
    // The next unused negative id of the signed-in pupil, kept at once.
    static std::int64_t nextBookIndexID();
    // A new material for the link: its name and id, lessonId 0, status "downloading".
    static std::shared_ptr<Lesson> make(const std::string& link);
    // The address to fetch: blanks escaped.
    static std::string fetchAddress(const std::string& link);
};
