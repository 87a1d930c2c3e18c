// libFuzzer target: a ".log2" analysis file, read for the phone counts the assessment asks with
// (the first byte picks the count, the rest is the file).
#include "ScratchFolder.h"

#include "engines/assessment/files/AnalysisFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder folder;
    if (size == 0)
        return 0;
    const int32_t phones = static_cast<int32_t>(data[0]) - 8;  // a few negative counts as well
    folder.write("1.wav.log2", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    (void)assess::AnalysisFile::read((folder.path() / "1.wav").string(), phones);
    return 0;
}
