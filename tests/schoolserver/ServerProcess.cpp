/*
 * Spawns the server executable with its standard output on a pipe and its standard error in the
 * log file, then reads the port from the first line printed. The constructor returns only once a
 * port has been read; otherwise it stops the child and throws. stop() and the destructor share
 * pid_, where -1 means there is nothing left to stop.
 */
#include "ServerProcess.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The first line the process prints: it ends at the line's end, when the process closes its output (it
// stopped), or when nothing comes within the tests' patience (a loaded machine may take long to start it).
std::string firstLine(int fd)
{
    std::string line;
    char c = 0;
    pollfd waiting{fd, POLLIN, 0};
    const int patience = static_cast<int>(std::chrono::milliseconds(testsupport::kPatience).count());
    // One byte at a time, so nothing after the newline is taken. The patience applies to each wait
    // for a byte, not to the line as a whole.
    while (::poll(&waiting, 1, patience) > 0 && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

}  // namespace

ServerProcess::ServerProcess(const std::filesystem::path& data, const std::filesystem::path& logFile)
{
    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> arguments = {PARLORA_SCHOOL_SERVER, "--data", data.string(), "--port", "0"};
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The parent's write end is closed by now, so a server that exits without printing gives end
    // of file here instead of using up the patience.
    const std::string line = spawned == 0 ? firstLine(out[0]) : std::string();
    ::close(out[0]);
    // Takes the digits at the line's end: for "port 4711" the last other character is at 4, so
    // substr(5) gives 4711. A line that is empty, ends in another character or is digits only
    // gives 0.
    const std::size_t digits = line.find_last_not_of("0123456789");
    port_ = digits == std::string::npos || digits + 1 == line.size() ? 0 : std::stoi(line.substr(digits + 1));
    if (port_ <= 0) {
        // The destructor does not run when a constructor throws, so the child is ended and reaped
        // here.
        stop();
        throw std::runtime_error("school-server did not tell its port: " + line);
    }
}

ServerProcess::~ServerProcess()
{
    stop();
}

int ServerProcess::stop()
{
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    // The system may reuse a reaped pid; forgetting it keeps a second stop() from signalling
    // another process.
    pid_ = -1;
    return status;
}
