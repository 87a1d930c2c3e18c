// The speech engines' progress and diagnostic lines. They go to standard output unless the host
// sends them elsewhere (the application sends them to its debug log).
#pragma once

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace engines {

using ConsoleSink = std::function<void(std::string_view)>;

inline ConsoleSink& consoleSink() {
  static ConsoleSink sink;
  return sink;
}

// Where the lines go from now on; an empty sink restores standard output. Set it before the
// engines run (the engines run on one thread at a time).
inline void setConsoleSink(ConsoleSink sink) { consoleSink() = std::move(sink); }

// printf-style: one piece of a line.
__attribute__((format(printf, 1, 2))) inline void console(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (!consoleSink()) {
    std::vprintf(format, args);
    va_end(args);
    return;
  }
  va_list sizing;
  va_copy(sizing, args);
  const int length = std::vsnprintf(nullptr, 0, format, sizing);
  va_end(sizing);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  consoleSink()(text);
}

}  // namespace engines
