// libFuzzer target: a flow file, read as `parlora --flow` reads it, each step then described.
#include "host/qt/flow/FlowParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto result = qthost::FlowParser::parse(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& step : result.steps)
        (void)step.describe();
    return 0;
}
