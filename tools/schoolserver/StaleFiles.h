#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace schoolserver {

/// Files and folders a server process keeps only while it handles a request ("PREFIX<pid>-<n>...": spooled
/// uploads, zips being unpacked and the folders they are unpacked into). A server that ended without removing them (killed, crashed) leaves them behind; the next
/// start (before it makes any of its own) removes those of processes that no longer run, reaped or not.
class StaleFiles {
public:
    /// Removes the regular files and folders (with what they hold) directly in `folder` named `prefix` + the id of
    /// a process that is gone; the number removed.
    static std::size_t remove(const std::filesystem::path& folder, const std::string& prefix);
    /// The state letter of process `pid` in /proc ("R", "S", "Z" for one that ended and waits to be reaped...), or
    /// 0 when there is none.
    static char processState(pid_t pid);
};

}  // namespace schoolserver
