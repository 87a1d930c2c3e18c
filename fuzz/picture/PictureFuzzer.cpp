// libFuzzer target: downloaded pictures (covers, application pictures) through the size probe
// and the decoder. When both read a picture, they agree on its size.
#include "core/transfer/EncodedImage.h"
#include "platform/ui/ImageProbe.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto probed = ui::ImageProbe::pixelSize(bytes);
    const auto image = EncodedImage::decode(std::move(bytes));
    if (probed && image && (probed->width != image->width() || probed->height != image->height()))
        std::abort();
    return 0;
}
