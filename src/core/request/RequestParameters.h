#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The texts a server request takes, in order. The list ends at the first value that is
// missing: an account value that is not set, or a key absent from a dictionary argument.
// Every other text goes out as it is, an empty one as the empty text.
class RequestParameters {
public:
    using Dictionary = std::map<std::string, std::string>;

    // An account value (school, user name, password): an empty one is missing.
    RequestParameters& account(const std::string& value);
    // The value under `key`, missing when the key is absent.
    RequestParameters& key(const Dictionary& dictionary, const std::string& key);
    // A text of an argument or a record, always sent, also when empty.
    RequestParameters& text(const std::string& value);
    RequestParameters& number(std::int64_t value);

    const std::vector<std::string>& list() const { return list_; }

private:
    RequestParameters& add(const std::optional<std::string>& value);

    std::vector<std::string> list_;
    bool ended_ = false;
};
