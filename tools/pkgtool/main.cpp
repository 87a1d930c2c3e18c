// pkgtool: a developer tool for lesson packages.
//   pkgtool make DESCRIPTION.json OUT [--locked]   write a package from a JSON description
//   pkgtool list PACKAGE                    print the package's description as JSON
//   pkgtool extract PACKAGE DIR             write every sentence's n.mp3, n.wav, n.wav.meta-modc3
//   pkgtool unzip ZIP DIR [--log2]          extract a zip (--log2: as a lesson's analysis archive);
//                                           a refused archive (a limit, an entry leaving DIR, damage)
//                                           exits 3 saying why and leaves DIR as it was

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PackageDescription.h"
#include "core/package/CoursewareReader.h"
#include "core/package/CoursewareWriter.h"
#include "core/zip/ZipArchive.h"
#include "core/zip/ZipExtraction.h"

namespace {

int usage() {
    std::cerr << "usage: pkgtool make DESCRIPTION.json OUT [--locked]\n"
                 "       pkgtool list PACKAGE\n"
                 "       pkgtool extract PACKAGE DIR\n"
                 "       pkgtool unzip ZIP DIR [--log2]\n";
    return 2;
}

bool hasFlag(const std::vector<std::string>& args, const std::string& flag) {
    return args.size() == 4 && args[3] == flag;
}

int make(const std::vector<std::string>& args) {
    const auto content = PackageDescription::load(args[1]);
    if (!CoursewareWriter::writeFile(args[2], CoursewareWriter::build(content, hasFlag(args, "--locked"))))
        throw std::runtime_error("cannot write " + args[2]);
    return 0;
}

int extract(const std::vector<std::string>& args) {
    const nlohmann::json description = PackageDescription::list(args[1]);
    const bool locked = description["locked"];
    const auto get = locked ? Courseware_sentence_Get_V002_lock : Courseware_sentence_Get_V002;
    std::filesystem::create_directories(args[2]);
    const int count = static_cast<int>(description["sentences"].size());
    for (int n = 1; n <= count; ++n) {
        const std::string stem = (std::filesystem::path(args[2]) / std::to_string(n)).string();
        int written = 0;
        const int result = get(args[1].c_str(), n, &written, (stem + ".mp3").c_str(), (stem + ".wav").c_str(),
                               (stem + ".wav.meta-modc3").c_str());
        if (result != kCoursewareOk)
            throw std::runtime_error("sentence " + std::to_string(n) + ": reader code " + std::to_string(result));
    }
    return 0;
}

constexpr int kRefused = 3;

int unzip(const std::vector<std::string>& args) {
    const bool log2 = hasFlag(args, "--log2");
    const auto outcome = ZipExtraction::extract(
        args[1], args[2], log2 ? std::nullopt : std::optional<std::string>(ZipArchive::kKeepNamesType));
    for (const std::string& message : outcome.messages) std::cerr << "pkgtool: " << message << "\n";
    if (outcome.extracted) return 0;
    std::cerr << "pkgtool: " << args[1] << " was refused; nothing was written to " << args[2] << "\n";
    return kRefused;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    try {
        if (args[0] == "make" && (args.size() == 3 || hasFlag(args, "--locked"))) return make(args);
        if (args[0] == "list" && args.size() == 2) {
            std::cout << PackageDescription::list(args[1]).dump(2) << "\n";
            return 0;
        }
        if (args[0] == "extract" && args.size() == 3) return extract(args);
        if (args[0] == "unzip" && (args.size() == 3 || hasFlag(args, "--log2"))) return unzip(args);
    } catch (const std::exception& error) {
        std::cerr << "pkgtool: " << error.what() << "\n";
        return 1;
    }
    return usage();
}
