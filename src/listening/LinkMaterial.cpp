/*
 * Decides whether a scanned link may become a listening material and builds the Lesson for it.
 * check() comes first, then make() combines a free name from nameFor() with a fresh id from
 * nextBookIndexID(). Both look at the signed-in pupil's shared lesson list, but nothing here adds
 * to it: listing the new lesson is left to the caller. The only thing written to storage is the id
 * counter.
 */
#include "listening/LinkMaterial.h"

#include "core/DataSource.h"
#include "core/Lesson.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/ValidUtf8.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Utf8.h"

#include <algorithm>

namespace {

// rfind with position 0 can match only at the start, so the rest of a long text isn't searched.
bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool endsWith(const std::string& text, const std::string& end)
{
    // The size test must come first, as the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes in one pass and copies a broken or cut escape as it stands: "%41%zz%4" becomes "A%zz%4",
// and "%2541" becomes "%41", not "A".
std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0) {
            decoded += text[i];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own step passes the "%".
        i += 2;
    }
    return decoded;
}

bool named(const std::vector<std::shared_ptr<Lesson>>& materials, const std::string& name)
{
    return std::any_of(materials.begin(), materials.end(), [&](const auto& lesson) { return lesson->lessonName == name; });
}

} // namespace

// The order decides which message is shown: without a network even a malformed link gives
// NoNetwork. The ending is tested on the whole link, so "a.mp3?x=1" is refused.
LinkMaterial::Check LinkMaterial::check(const std::string& link)
{
    if (net::Reachability::status() == net::Reachability::Status::None) return Check::NoNetwork;
    if ((!startsWith(link, "http://") && !startsWith(link, "https://")) || !endsWith(link, ".mp3"))
        return Check::NotMp3;
    const auto& materials = DataSource::sharedDataSource()->ExamLessonsArray;
    if (std::any_of(materials.begin(), materials.end(), [&](const auto& lesson) { return lesson->mp3Url == link; }))
        return Check::AlreadyDownloaded;
    return Check::Accepted;
}

const char* LinkMaterial::messageOf(Check check)
{
    switch (check) {
    case Check::NoNetwork: return "请检查网络连接";
    case Check::NotMp3: return "暂时只支持mp3格式的音频文件";
    case Check::AlreadyDownloaded: return "已下载过本条数据";
    case Check::Accepted: break;
    }
    return "";
}

// The link is split at its last "/" before decoding, so an escaped slash stays within the name.
// With no "/" at all, rfind gives npos, and npos + 1 is 0, which takes the whole link.
std::string LinkMaterial::nameFor(const std::string& link, const std::vector<std::shared_ptr<Lesson>>& materials)
{
    // Escapes may decode to any bytes (a Latin-1 or GBK name): the name keeps only well-formed text.
    const std::string file = fnd::ValidUtf8::repaired(percentDecoded(link.substr(link.rfind('/') + 1)));
    // Decoding came first, so an escaped dot cuts too. "unit%201.part2.mp3" gives "unit 1".
    const std::string base = file.substr(0, file.find('.'));
    std::string name = base;
    // With "a" and "a_0" taken, the result is "a_1". Among n materials at most n candidates can be
    // taken, so the bound on the counter still leaves enough suffixes to find a free one.
    for (std::size_t counter = 0; named(materials, name) && counter <= materials.size(); ++counter)
        name = base + "_" + std::to_string(counter);
    // Length is counted in characters, not bytes, so a Chinese character is never split. Keeping
    // the end preserves the counter suffix.
    const std::u32string characters = ui::utf8::decode(name);
    if (characters.size() <= kNameLength) return name;
    return ui::utf8::encode(characters.substr(characters.size() - kNameLength));
}

// Takes one less than the lowest of 0, the stored counter and the listed ids: a counter of -3 and
// a listed -5 give -6. The stored counter keeps the id of a deleted material from being handed out
// again. Each call uses up an id.
std::int64_t LinkMaterial::nextBookIndexID()
{
    auto data = DataSource::sharedDataSource();
    auto defaults = fnd::UserDefaults::standard();
    const std::string key = std::string(kCounterKey) + data->userKey();
    std::int64_t lowest = std::min<std::int64_t>(defaults->integer(key), 0);
    for (const auto& lesson : data->ExamLessonsArray) lowest = std::min(lowest, lesson->bookIndexID);
    const std::int64_t next = lowest - 1;
    defaults->setValue(key, static_cast<long long>(next));
    defaults->synchronize();
    return next;
}

std::shared_ptr<Lesson> LinkMaterial::make(const std::string& link)
{
    auto lesson = std::make_shared<Lesson>();
    lesson->lessonName = nameFor(link, DataSource::sharedDataSource()->ExamLessonsArray);
    // Kept exactly as scanned, because check() compares later links with this string;
    // fetchAddress() is for the request only.
    lesson->mp3Url = link;
    lesson->bookIndexID = nextBookIndexID();
    lesson->lessonId = 0;
    lesson->status = Lesson::kStatusDownloading;
    return lesson;
}

// Only blanks change, so escapes already present aren't escaped twice: "a b%20c.mp3" becomes
// "a%20b%20c.mp3".
std::string LinkMaterial::fetchAddress(const std::string& link)
{
    std::string address;
    for (char c : link) address += c == ' ' ? std::string("%20") : std::string(1, c);
    return address;
}
