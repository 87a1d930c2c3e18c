#pragma once

#include <nlohmann/json.hpp>

#include <istream>
#include <map>
#include <set>
#include <string>

namespace schoolserver {

/// Reads chosen top-level fields of a kept JSON record as it streams by, without holding the rest of it: the
/// numbers and texts (of at most `kTextLimit` bytes) of the named keys of the record's object. What else the record
/// holds (a card's answers, an upload's fields) passes unkept, so reading a record costs no more memory than its
/// longest text, and the reading ends as soon as every field named was found (a record that writes them first is
/// read no further).
class RecordFields {
public:
    static constexpr std::size_t kTextLimit = 256;

    /// The fields of `names` found at the top level of the record in `in`; a field that is missing, of another
    /// kind or too long is left out, and a malformed record gives what was read before the fault.
    static std::map<std::string, nlohmann::json> read(std::istream& in, const std::set<std::string>& names);
};

}  // namespace schoolserver
