// fuzzpack OUT [FOLDER] [NAME=PATH...]: packs the files below FOLDER, and each PATH under NAME (the
// files below it under NAME/ when PATH is a folder), into OUT as one input of the folder fuzzers
// (see FileSet.h). Used to make seed corpora.
#include "FileSet.h"

#include <fstream>
#include <iostream>
#include <iterator>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << "usage: fuzzpack OUT [FOLDER] [NAME=PATH...]\n";
        return 64;
    }
    std::vector<fuzz::FileSet::File> files;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto equals = arg.find('=');
        if (equals == std::string::npos) {
            const auto folder = fuzz::FileSet::read(arg);
            files.insert(files.end(), folder.begin(), folder.end());
            continue;
        }
        const std::string name = arg.substr(0, equals);
        const std::filesystem::path path = arg.substr(equals + 1);
        if (std::filesystem::is_directory(path)) {
            for (auto& [inner, content] : fuzz::FileSet::read(path))
                files.emplace_back(name + "/" + inner, std::move(content));
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << "fuzzpack: cannot read " << path << "\n";
            return 1;
        }
        files.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::ofstream(argv[1], std::ios::binary) << fuzz::FileSet::pack(files);
    return 0;
}
