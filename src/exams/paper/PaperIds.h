#pragma once

#include <string>

namespace exams {

// Server texts that become file names or parts of entry names (exam, group and item ids, the school's
// domain id, the homework id) must each be one plain path component: not empty, not "." or "..", no "/",
// "\", NUL or other control characters, at most kMaxIdBytes bytes. "(null)" passes.
inline constexpr std::size_t kMaxIdBytes = 64;
bool isSafeId(const std::string& text);

} // namespace exams
