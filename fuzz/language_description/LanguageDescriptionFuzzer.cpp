// libFuzzer target: language descriptions as `langkit write` reads them; a description it accepts
// is written out as a language folder, which the grammar compiler must then be able to load.
#include "ScratchFolder.h"

#include "engines/recogniser/compiler/CallFlex.h"
#include "langkit/LanguageDescription.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    folder.clear();
    const auto file = folder.write("description.json", std::string_view(reinterpret_cast<const char*>(data), size));
    LanguageDescription description;
    std::string error;
    if (!LanguageDescription::load(file, description, error) || !description.write(folder.path() / "Lang", error))
        return 0;
    const auto out = folder.path() / "out";
    std::filesystem::create_directories(out);
    const std::string grammar = "start(_S). _S ---> hello | _FILL.";
    if (CallFlex(folder.path().c_str(), grammar.c_str(), out.c_str(), "Lang") == 1)
        std::abort();  // a language langkit wrote must load
    return 0;
}
