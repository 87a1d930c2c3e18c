// libFuzzer target: one message body as JSON, as a friend's message carries it; what is read
// must read the same after it was written out again.
#include "platform/services/ImMessageBody.h"

#include "platform/foundation/JsonInput.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nlohmann::json json = fnd::JsonInput::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (json.is_discarded())
        return 0;
    const svc::ImMessageBody body = svc::ImMessageBody::fromJson(json);
    const nlohmann::json written = body.toJson();
    if (svc::ImMessageBody::fromJson(written).toJson() != written)
        std::abort();
    (void)body.hasAttachment();
    return 0;
}
