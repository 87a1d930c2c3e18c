/*
 * Fills, saves and restores a homework record by walking one table that pairs keys with text
 * members. Because the reply and the archive share that table, a new field needs a single entry,
 * and a changed key affects both.
 */
#include "core/request/OtherHomeworkInfo.h"

#include "core/ReplyValue.h"
#include "platform/foundation/KeyedArchive.h"

#include <array>
#include <type_traits>
#include <utility>

// A const record yields pointers to const strings for encoding, a mutable one yields writable
// pointers. They point into self, so the table must not outlive it. The auto return type needs
// this definition ahead of its uses.
template <class Self>
auto OtherHomeworkInfo::textFields(Self& self)
{
    using Text = std::conditional_t<std::is_const_v<Self>, const std::string*, std::string*>;
    // The size must match the entries: too small does not compile, too large leaves null pointers
    // that the loops would follow. "id" is the one key that differs from its member's name.
    return std::array<std::pair<const char*, Text>, 13>{{{"id", &self.otherId},
                                                         {"title", &self.title},
                                                         {"orgId", &self.orgId},
                                                         {"orgType", &self.orgType},
                                                         {"teacher", &self.teacher},
                                                         {"createtime", &self.createtime},
                                                         {"endtime", &self.endtime},
                                                         {"content", &self.content},
                                                         {"worktype", &self.worktype},
                                                         {"examId", &self.examId},
                                                         {"bookId", &self.bookId},
                                                         {"bookname", &self.bookname},
                                                         {"scoreId", &self.scoreId}}};
}

std::shared_ptr<OtherHomeworkInfo> OtherHomeworkInfo::fromDictionary(const nlohmann::json& item)
{
    auto info = std::make_shared<OtherHomeworkInfo>();
    // The const applies to the pair, not to the string behind the pointer, so the member can be
    // assigned.
    for (const auto& [key, text] : textFields(*info))
        *text = ReplyValue::text(item, key);
    return info;
}

void OtherHomeworkInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    for (const auto& [key, text] : textFields(*this))
        coder.encodeString(key, *text);
}

void OtherHomeworkInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    // Reads with the keys that encoding wrote, as both walk the same table.
    for (const auto& [key, text] : textFields(*this))
        *text = coder.decodeString(key);
}
