#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Unwrapping of replies that some servers put between "<real>" and "</real>".
class CommonAcion {
public:
    // The bytes between the first "<real>" and the first "</real>" after it. Bytes that are not
    // UTF-8, or that hold no complete wrapper, come back unchanged.
    static std::string filterCharacter(const std::string& bytes);
    // The same on a text; nullopt in, nullopt out.
    static std::optional<std::string> filterCharacterWithString(const std::optional<std::string>& text);
    static bool isValidUtf8(const std::string& bytes);
};
