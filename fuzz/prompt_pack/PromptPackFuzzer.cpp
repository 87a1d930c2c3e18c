// libFuzzer target: a prompt pack, opened and every clip read with its scrambling undone.
#include "ScratchFolder.h"

#include "engines/assessment/files/PromptPack.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    const auto file = folder.write(assess::PromptPack::kFileName,
                                   std::string_view(reinterpret_cast<const char*>(data), size));
    auto pack = assess::PromptPack::open(file.string());
    if (!pack)
        return 0;
    for (int number = 0; number <= assess::PromptPack::kClipCount + 1; ++number)
        (void)pack->ReadWavepac(number);
    return 0;
}
