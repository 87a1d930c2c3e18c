/*
 * Writes the record to a keyed archive and reads it back under its field names. One table of text
 * fields serves both directions, so the text keys written and read cannot drift apart. The three
 * integers are listed by hand in both methods and must be kept in step.
 */
#include "core/Student.h"

#include "platform/foundation/KeyedArchive.h"

#include <array>
#include <type_traits>
#include <utility>

// Self is deduced as const when encoding and as non-const when decoding, which selects the pointer
// type. As the return type is deduced, this definition has to stand before its uses below.
template <class Self>
auto Student::textFields(Self& self) {
    using Text = std::conditional_t<std::is_const_v<Self>, const std::string*, std::string*>;
    // A new text field needs an entry here and a larger array size. A size too small does not
    // compile; one too large leaves null pointers that the loops would follow.
    return std::array<std::pair<const char*, Text>, 13>{{{"domainId", &self.domainId},
                                                         {"domainName", &self.domainName},
                                                         {"domainType", &self.domainType},
                                                         {"parentsTelephone", &self.parentsTelephone},
                                                         {"schoolUrl", &self.schoolUrl},
                                                         {"cityName", &self.cityName},
                                                         {"userName", &self.userName},
                                                         {"realName", &self.realName},
                                                         {"passWord", &self.passWord},
                                                         {"classId", &self.classId},
                                                         {"classType", &self.classType},
                                                         {"className", &self.className},
                                                         {"schoolType", &self.schoolType}}};
}

void Student::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    for (const auto& [key, text] : textFields(*this)) coder.encodeString(key, *text);
    coder.encodeInt("cityId", cityId);
    coder.encodeInt("userId", userId);
    coder.encodeInt("loginCode", loginCode);
}

// Fields that are not archived, such as retryAfter, keep the value the object had before.
void Student::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    for (const auto& [key, text] : textFields(*this)) *text = coder.decodeString(key);
    cityId = coder.decodeInt("cityId");
    userId = coder.decodeInt("userId");
    loginCode = coder.decodeInt("loginCode");
}
