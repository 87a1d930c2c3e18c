/*
 * Builds an ordered list of request texts; each method passes its value to one append step, which
 * closes the list for good at the first missing value.
 */
#include "core/request/RequestParameters.h"

RequestParameters& RequestParameters::add(const std::optional<std::string>& value)
{
    // Nothing resets ended_, so after account("") a later text("x") adds nothing.
    if (!value)
        ended_ = true;
    if (!ended_)
        list_.push_back(*value);
    return *this;
}

RequestParameters& RequestParameters::account(const std::string& value)
{
    return add(value.empty() ? std::nullopt : std::optional<std::string>(value));
}

RequestParameters& RequestParameters::key(const Dictionary& dictionary, const std::string& key)
{
    auto found = dictionary.find(key);
    return add(found == dictionary.end() ? std::nullopt : std::optional<std::string>(found->second));
}

RequestParameters& RequestParameters::text(const std::string& value)
{
    return add(value);
}

RequestParameters& RequestParameters::number(std::int64_t value)
{
    return add(std::to_string(value));
}
