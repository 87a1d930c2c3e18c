// libFuzzer target: language folders as `callflex` reads them. The input packs the files of a
// language folder (see FileSet.h); a packed "grammar.txt" replaces the grammar compiled against it.
#include "FileSet.h"
#include "ScratchFolder.h"

#include "engines/recogniser/compiler/CallFlex.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    folder.clear();
    std::string grammar = "start(_S). _S ---> hello world | _FILL.";
    for (const auto& [name, content] : fuzz::FileSet::unpack(data, size)) {
        if (name == "grammar.txt")
            grammar = content;
        else
            folder.write(std::filesystem::path("Data/Lang") / name, content);
    }
    const auto out = folder.path() / "out";
    std::filesystem::create_directories(out);
    const int result = CallFlex((folder.path() / "Data").c_str(), grammar.c_str(), out.c_str(), "Lang");
    if (result < 0 || result > 3)
        std::abort();  // outside the documented results
    return 0;
}
