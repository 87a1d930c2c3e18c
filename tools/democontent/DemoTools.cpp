/*
 * Small helpers that report a failed file write or program run as an exception.
 */
#include "democontent/DemoTools.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

extern char** environ;

namespace democontent {

void writeBytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out << bytes;
    // Flushing here brings out errors on bytes still buffered, which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + file.string());
}

void runTool(std::vector<std::string> args, const std::string& failure)
{
    std::vector<char*> argv;
    // The pointers refer into `args`, which must stay unchanged until the spawn.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    // The order matters: `child` is valid for waiting only after a successful spawn.
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(failure);
}

}  // namespace democontent
