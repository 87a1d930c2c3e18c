#include "schoolserver/ImRegistrar.h"

#include "platform/foundation/PipeSignalHeld.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <random>
#include <vector>

extern char** environ;

namespace schoolserver {

namespace {

bool plainName(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// Writes all of `text` to the pipe; false when the reader went away (without the process dying of SIGPIPE).
bool writeAll(int fd, const std::string& text)
{
    const fnd::PipeSignalHeld held;
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Everything the pipe gives until its writer closes it.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

// A Lua string literal of `text` (which holds no line break) for the admin console.
std::string luaString(const std::string& text)
{
    std::string literal = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') literal += '\\';
        literal += c;
    }
    return literal + "\"";
}

}  // namespace

ImRegistrar::ImRegistrar(std::filesystem::path prosodyConfig, std::string domain)
    : config_(std::move(prosodyConfig)), domain_(std::move(domain))
{
}

std::string ImRegistrar::randomPassword()
{
    static const std::string letters = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string password;
    for (int i = 0; i < 16; ++i) password += letters[pick(random)];
    return password;
}

// Creates the account through the running server's admin console (the only writer of its SQLite store; a
// second process writing beside it would find the store busy). The command, password included, goes through
// a pipe, never the command line; the console's exit status says nothing of the command, its answer does.
bool ImRegistrar::registerAccount(const std::string& imUser, const std::string& password) const
{
    if (!plainName(imUser) || password.empty() || password.find_first_of("\r\n") != std::string::npos) return false;
    std::vector<std::string> args = {"prosodyctl", "--config", config_.string(), "shell"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int input[2], output[2];
    if (::pipe(input) != 0) return false;
    if (::pipe(output) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    const bool written =
        started && writeAll(input[1], "user:create(" + luaString(imUser + "@" + domain_) + ", " + luaString(password) + ")\n");
    ::close(input[1]);
    const std::string answer = readAll(output[0]);
    ::close(output[0]);
    int status = 0;
    if (!started) return false;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return written && answer.find("OK: User created") != std::string::npos;
}

}  // namespace schoolserver
