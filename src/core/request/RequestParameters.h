#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The texts a server request takes, in order. The list ends at the first value that is
// missing (an empty account or record text, or a key absent from a dictionary argument);
// values the senders format are never missing and go out as the empty text when absent.
class RequestParameters {
public:
    using Dictionary = std::map<std::string, std::string>;

    // A value that may be missing: empty texts count as missing.
    RequestParameters& text(const std::string& value);
    // The value under `key`, missing when the key is absent.
    RequestParameters& key(const Dictionary& dictionary, const std::string& key);
    // A value that is always sent, also when empty.
    RequestParameters& formatted(const std::string& value);
    RequestParameters& number(std::int64_t value);

    const std::vector<std::string>& list() const { return list_; }

private:
    RequestParameters& add(const std::optional<std::string>& value);

    std::vector<std::string> list_;
    bool ended_ = false;
};
