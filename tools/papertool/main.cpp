// papertool make DESCRIPTION.json OUT.zip | inspect ZIP|DIR
//   make     writes a paper package from a JSON description (see PaperWriter.h)
//   inspect  prints what the application reads from a paper as JSON; a package it refuses
//            exits 1 with one line "refused: REASON" on standard error
#include "papertool/PaperInspector.h"
#include "papertool/PaperWriter.h"

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

int usage() {
    std::cerr << "usage: papertool make DESCRIPTION.json OUT.zip\n       papertool inspect ZIP|DIR\n";
    return 2;
}

int make(const std::filesystem::path& specPath, const std::filesystem::path& zip) {
    std::ifstream in(specPath);
    if (!in) {
        std::cerr << "cannot read " << specPath << "\n";
        return 1;
    }
    const auto recipe = nlohmann::ordered_json::parse(in);
    papertool::PaperWriter::make(recipe, zip, specPath.parent_path());
    return 0;
}

int inspect(const std::filesystem::path& path) {
    const auto outcome = papertool::PaperInspector::inspect(path);
    if (!outcome.report.empty()) std::cout << outcome.report.dump(2) << "\n";
    std::optional<std::string> refusal = outcome.refusal;
    if (!refusal && outcome.report.contains("reason")) refusal = outcome.report["reason"].get<std::string>();
    if (!refusal) return 0;
    std::cerr << "refused: " << *refusal << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "make" && argc == 4) return make(argv[2], argv[3]);
        if (command == "inspect" && argc == 3) return inspect(argv[2]);
        return usage();
    } catch (const std::exception& error) {
        std::cerr << "papertool: " << error.what() << "\n";
        return 1;
    }
}
