// libFuzzer target: the duration of an MP3 file read from its frame headers and tags.
#include "platform/media/Mp3Info.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)media::Mp3Info::duration(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
