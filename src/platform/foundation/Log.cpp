/*
 * Filters messages by level and passes the rest to an installed sink or, without one, to
 * std::clog. The level helpers all go through write, which checks the threshold before taking the
 * lock, so dropped messages cost only an atomic read. The level, mutex and sink live in one shared
 * state.
 */
#include "platform/foundation/Log.h"

#include <atomic>
#include <iostream>
#include <mutex>

namespace fnd {

namespace {

struct LogState {
    std::atomic<Log::Level> level{Log::Level::Info};
    std::mutex mutex;
    Log::Sink sink;
};

LogState& state()
{
    // Built on first use, so logging also works from the initialisers of other statics.
    static LogState instance;
    return instance;
}

}  // namespace

void Log::setLevel(Level level)
{
    state().level = level;
}

Log::Level Log::level()
{
    return state().level;
}

bool Log::isEnabled(Level level)
{
    // With the threshold at Warning, Info is dropped and Error passes. A threshold of Off drops
    // everything, and Off is refused as a message level.
    return level != Level::Off && level >= state().level.load();
}

void Log::setSink(Sink sink)
{
    std::lock_guard lock(state().mutex);
    state().sink = std::move(sink);
}

void Log::write(Level level, std::string_view tag, std::string_view message)
{
    if (!isEnabled(level)) {
        return;
    }
    auto& s = state();
    // Held during the sink call, which keeps lines whole; a sink must therefore not log an enabled
    // message or call setSink, as this mutex is not recursive.
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(level, tag, message);
        return;
    }
    std::clog << '[' << levelName(level) << "] " << tag << ": " << message << '\n';
}

void Log::debug(std::string_view tag, std::string_view message)
{
    write(Level::Debug, tag, message);
}

void Log::info(std::string_view tag, std::string_view message)
{
    write(Level::Info, tag, message);
}

void Log::warning(std::string_view tag, std::string_view message)
{
    write(Level::Warning, tag, message);
}

void Log::error(std::string_view tag, std::string_view message)
{
    write(Level::Error, tag, message);
}

std::string_view Log::levelName(Level level)
{
    switch (level) {
    case Level::Debug:
        return "DEBUG";
    case Level::Info:
        return "INFO";
    case Level::Warning:
        return "WARNING";
    case Level::Error:
        return "ERROR";
    case Level::Off:
        break;
    }
    return "OFF";
}

}  // namespace fnd
