// libFuzzer target: the challenge a chat message carries: the input is the text under the ext key
// "pk", read as every reader of a challenge reads it.
#include "messaging/chat/ChallengePayload.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const nlohmann::json ext = {{"pk", std::string(reinterpret_cast<const char*>(data), size)}};
    const auto payload = ChallengePayload::parse(ext);
    if (payload && !payload->is_object())
        std::abort();
    const auto result = ChallengePayload::getResultByPKDictionary(ext);
    if (result.has_value() != payload.has_value())
        std::abort();
    (void)ChallengePayload::resultOrZero(ext);
    return 0;
}
