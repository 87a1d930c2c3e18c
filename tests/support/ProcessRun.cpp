/*
 * Spawns a command with its standard output on a pipe and collects that output until the pipe ends
 * or the deadline passes. The child is then reaped, after a kill if it was late, and its wait
 * status becomes the result.
 */
#include "support/ProcessRun.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ProcessResult runProcess(const std::vector<std::string>& arguments, std::chrono::seconds timeout,
                         const std::string& errorFile)
{
    ProcessResult result;
    int out[2];
    // The early returns leave the result untouched: status -1 and no output.
    if (arguments.empty() || ::pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output survives the exec, while both original pipe ends close
    // there. With the parent's write end closed too, the read loop can see the end of the output.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.empty() ? "/dev/null" : errorFile.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    // The argument array needs writable pointers, so it points into these copies, which must stay
    // alive and unchanged until the spawn.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool late = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            late = true;
            break;
        }
        pollfd waiting{out[0], POLLIN, 0};
        // A timeout or an interrupted wait goes round again, and the time left, computed afresh,
        // decides whether to stop.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // The kill comes before the wait, which would otherwise block until the late child ended by
    // itself.
    if (late) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit code of 3 gives 3; death by a signal or a timeout gives -1, with the output read so
    // far kept.
    result.status = !late && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

} // namespace testsupport
