#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fnd {

// Base64 with the standard alphabet, padding and no line breaks.
class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // nullopt for text that is not padded standard Base64.
    static std::optional<std::string> decode(std::string_view text);
};

} // namespace fnd
