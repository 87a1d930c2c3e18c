/*
 * Hands each text to an external command. configured turns the JSON setting into an argument list,
 * or null if any part of it is unusable; send starts the command with the number and code added
 * and polls until it ends or its time is up. The calling thread is blocked meanwhile.
 */
#include "schoolserver/SmsSender.h"

#include "schoolserver/StateFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace schoolserver {

namespace fs = std::filesystem;

SmsSender::SmsSender(std::vector<std::string> command, fs::path folder)
    : command_(std::move(command)), folder_(std::move(folder))
{
}

std::shared_ptr<const SmsSender> SmsSender::configured(const fs::path& folder)
{
    const std::optional<std::string> text = StateFile::read(folder / kConfigFile);
    // A file that could not be read gives a null value and bad syntax a discarded one; neither
    // passes is_object() below.
    const nlohmann::json config = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!config.is_object() || !config.contains("smsSender") || !config["smsSender"].is_array() ||
        config["smsSender"].empty())
        return nullptr;
    std::vector<std::string> command;
    for (const nlohmann::json& argument : config["smsSender"]) {
        if (!argument.is_string())
            return nullptr;
        command.push_back(argument.get<std::string>());
    }
    return std::make_shared<const SmsSender>(std::move(command), folder);
}

bool SmsSender::send(const std::string& number, const std::string& code) const
{
    std::vector<std::string> arguments = command_;
    arguments.push_back(number);
    arguments.push_back(code);
    std::vector<char*> argv;
    // argv points into the strings of `arguments`, so that list must be complete before this loop
    // and outlive the spawn. Adding to it later could move the characters.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Changes the folder in the child only; the server's own working directory stays as it is.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    pid_t pid = -1;
    // Returns the error number itself rather than setting errno.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    int status = 0;
    for (;;) {
        // WNOHANG answers 0 while the command still runs, which leaves room to check the deadline.
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        // A command ended by a signal counts as not sent, whatever it did before.
        if (ended == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (ended < 0 && errno != EINTR)
            return false;
        // The second waitpid reaps the killed child, which would otherwise stay behind as a
        // zombie.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace schoolserver
