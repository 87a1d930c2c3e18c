/*
 * Accepts or rejects an id by its length, the two dot names and then each byte.
 */
#include "exams/paper/PaperIds.h"

namespace exams {

bool isSafeId(const std::string& text) {
    if (text.empty() || text.size() > kMaxIdBytes || text == "." || text == "..") return false;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and wrongly count as a
        // control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '/' || c == '\\') return false;
    }
    return true;
}

} // namespace exams
