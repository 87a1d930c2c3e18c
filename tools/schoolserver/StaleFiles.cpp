#include "schoolserver/StaleFiles.h"

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

// The process id after `prefix` in `name`, or 0.
pid_t ownerOf(std::string_view name, const std::string& prefix)
{
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    name.remove_prefix(prefix.size());
    long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 10; ++digits)
        pid = pid * 10 + (name[digits] - '0');
    return digits > 0 && digits < name.size() && name[digits] == '-' ? static_cast<pid_t>(pid) : 0;
}

// Gone (no such process, or one that has ended and only waits to be reaped: a zombie holds no file), or this
// very process, which has just started: a file of its id is an earlier process's.
bool isGone(pid_t pid)
{
    if (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
        return true;
    const char state = StaleFiles::processState(pid);
    return state == 'Z' || state == 'X';
}

}  // namespace

char StaleFiles::processState(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // "pid (name) state ...": the name may hold spaces and brackets, so the state follows the last ")".
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

std::size_t StaleFiles::remove(const fs::path& folder, const std::string& prefix)
{
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const pid_t owner = ownerOf(entry.path().filename().string(), prefix);
        const fs::file_type type = entry.symlink_status(ec).type();
        if (owner > 0 && (type == fs::file_type::regular || type == fs::file_type::directory) && isGone(owner) &&
            fs::remove_all(entry.path(), ec) > 0)
            ++removed;
    }
    return removed;
}

}  // namespace schoolserver
