#pragma once

#include <functional>
#include <string_view>

namespace fnd {

/// Plain console logging with levels, written to standard error as "[LEVEL] tag: message".
/// Never pass secrets (passwords, keys, tokens) to it. Thread-safe.
class Log {
public:
    enum class Level { Debug, Info, Warning, Error, Off };
    using Sink = std::function<void(Level, std::string_view tag, std::string_view message)>;

    /// Messages below this level are dropped (default: Info).
    static void setLevel(Level level);
    static Level level();
    static bool isEnabled(Level level);

    /// Replaces the console output (tests capture lines); an empty sink restores the console.
    static void setSink(Sink sink);

    static void write(Level level, std::string_view tag, std::string_view message);
    static void debug(std::string_view tag, std::string_view message);
    static void info(std::string_view tag, std::string_view message);
    static void warning(std::string_view tag, std::string_view message);
    static void error(std::string_view tag, std::string_view message);

    static std::string_view levelName(Level level);
};

}  // namespace fnd
