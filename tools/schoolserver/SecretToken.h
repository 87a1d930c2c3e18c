#pragma once

#include <string>

namespace schoolserver {

/// The secrets the server hands out for a device to present later (a device's login token, the token of a code
/// request): random and unguessable, kept only as their digests, compared in constant time.
class SecretToken {
public:
    /// 32 hexadecimal digits of random bytes; empty when no random bytes can be had.
    static std::string random();
    /// The SHA-256 digest of `token`, in hexadecimal.
    static std::string digest(const std::string& token);
    /// Whether two digests are equal, in a time that does not depend on where they differ.
    static bool sameDigest(const std::string& a, const std::string& b);
};

}  // namespace schoolserver
