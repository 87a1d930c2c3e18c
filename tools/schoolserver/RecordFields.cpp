/*
 * Streams a JSON record through a SAX reader that keeps the wanted values of the outermost object.
 * The parser reports keys, values and nesting as events; the reader remembers the current wanted
 * key and stores the number or text that follows it. An event handler returning false stops the
 * parser.
 */
#include "schoolserver/RecordFields.h"

#include <optional>

namespace schoolserver {

namespace {

class FieldReader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit FieldReader(const std::set<std::string>& names) : names_(names) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t value) override { return take(value); }
    bool number_unsigned(number_unsigned_t value) override { return take(value); }
    bool number_float(number_float_t value, const string_t&) override { return take(value); }
    bool string(string_t& value) override { return value.size() > RecordFields::kTextLimit || take(value); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return ++depth_ > 0; }
    bool key(string_t& name) override
    {
        // A key that is unwanted or nested clears `key_`, so its value is passed over.
        key_ = depth_ == 1 && names_.count(name) ? std::optional<std::string>(name) : std::nullopt;
        return true;
    }
    bool end_object() override { return --depth_ >= 0; }
    bool start_array(std::size_t) override { return ++depth_ > 0; }
    bool end_array() override { return --depth_ >= 0; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    std::map<std::string, nlohmann::json> fields;

private:
    // False, which ends the reading, once every field named was found.
    bool take(nlohmann::json value)
    {
        // In {"id":7,"sub":{"id":9}} the 9 arrives at depth 2 and is not stored.
        if (depth_ == 1 && key_)
            fields[*key_] = std::move(value);
        // With two names, the second distinct one found gives 2 < 2 and stops; a repeated key
        // overwrites its entry without raising the count.
        return fields.size() < names_.size();
    }

    const std::set<std::string>& names_;
    int depth_ = 0;
    std::optional<std::string> key_;
};

}  // namespace

std::map<std::string, nlohmann::json> RecordFields::read(std::istream& in, const std::set<std::string>& names)
{
    FieldReader reader(names);
    // The result is not needed: an early end and a malformed record both leave usable `fields`.
    nlohmann::json::sax_parse(in, &reader);
    return std::move(reader.fields);
}

}  // namespace schoolserver
