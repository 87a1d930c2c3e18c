// libFuzzer target: a Content-Range value as a resumed download reads it.
#include "platform/net/FileDownload.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto range = net::FileDownload::parseContentRange(std::string(reinterpret_cast<const char*>(data), size));
    if (range && (range->first < 0 || range->total < -1))
        std::abort();  // a range the download would trust must be plausible
    return 0;
}
