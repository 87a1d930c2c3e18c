// metatool: writes a sentence meta file from a JSON description, or prints a
// meta file as JSON.
//   metatool write DESCRIPTION.json OUT.meta
//   metatool read META
// The scrambling constants come from the deployment configuration.
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "MetaFileReader.h"
#include "MetaDescription.h"
#include "platform/foundation/Configuration.h"

namespace {

// Exit status 2 marks a wrong command line; failures while reading or writing return 1.
int Usage() {
    std::cerr << "usage: metatool write DESCRIPTION.json OUT.meta\n       metatool read META\n";
    return 2;
}

int Write(const char* specPath, const char* outPath, const assess::MetaScrambling& scrambling) {
    std::ifstream in(specPath);
    if (!in) {
        std::cerr << "metatool: cannot read " << specPath << "\n";
        return 1;
    }
    // The whole file is built in memory before the output is opened, so a malformed description
    // throws without truncating an existing OUT.meta.
    const std::vector<std::uint8_t> bytes = assess::MetaWriter::write(MetaDescription::fromJson(nlohmann::json::parse(in)), scrambling);
    std::ofstream out(outPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // One test covers opening, writing and flushing, because a stream that failed earlier stays
    // failed. Without the flush, an error in the buffered tail would go unnoticed.
    if (!out.flush()) {
        std::cerr << "metatool: cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

int Read(const char* metaPath, const assess::MetaScrambling& scrambling) {
    std::ifstream in(metaPath, std::ios::binary);
    if (!in) {
        std::cerr << "metatool: cannot read " << metaPath << "\n";
        return 1;
    }
    // The file is opened in binary mode and read whole, since the reader takes everything after
    // the tables as text.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const auto words = MetaFileReader::read(bytes, scrambling, error);
    if (!words) {
        std::cerr << "metatool: " << metaPath << ": " << error << "\n";
        return 1;
    }
    // Only the JSON goes to standard output; messages go to standard error, so the output can be
    // redirected into a description for "write".
    std::cout << MetaDescription::toJson(*words).dump(2) << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    const assess::MetaScrambling scrambling = MetaDescription::scrambling(*fnd::Configuration::shared());
    try {
        // The argument count is part of the match, so a known command with too few or too many
        // arguments falls through to the usage text.
        if (command == "write" && argc == 4) {
            return Write(argv[2], argv[3], scrambling);
        }
        if (command == "read" && argc == 3) {
            return Read(argv[2], scrambling);
        }
    } catch (const std::exception& e) {
        std::cerr << "metatool: " << e.what() << "\n";
        return 1;
    }
    return Usage();
}
