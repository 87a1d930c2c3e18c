#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace democontent {

/// Writes `bytes` to `file`; throws std::runtime_error when it cannot.
void writeBytes(const std::filesystem::path& file, const std::string& bytes);
/// Runs a program found on the PATH with `args` (the first is its name) and waits for it; throws
/// std::runtime_error with `failure` when it cannot start or does not exit with 0.
void runTool(std::vector<std::string> args, const std::string& failure);

}  // namespace democontent
