// democontent DESCRIPTION.json OUT_DIR
//
// Writes the demo lessons of a description into OUT_DIR, the data folder of `school-server`,
// and the application's share of them into OUT_DIR/share. The references are continuous
// speech; every grammar must compile against the resources' "Data" and every reference must
// score itself 100 with status 0, or nothing is kept and the failing sentence is named.
#include "democontent/DemoContent.h"
#include "platform/foundation/StorageFolders.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: democontent DESCRIPTION.json OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[2];
    try {
        std::ifstream in(argv[1]);
        const nlohmann::json description = nlohmann::json::parse(in);
        democontent::DemoContent(description, out, fnd::StorageFolders::resourceRoot() / "Data").write();
    } catch (const std::exception& error) {
        std::error_code ignored;
        std::filesystem::remove_all(out, ignored);
        std::cerr << "democontent: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
