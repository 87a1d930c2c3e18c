#pragma once

#include <functional>
#include <string>
#include <string_view>

// A small event reader for the plain XML of answer keys: elements, text and the five standard
// entities. Declarations, comments and processing instructions are skipped; document type
// declarations are refused, so no entity is ever fetched or expanded beyond the standard five.
class SimpleXmlReader {
public:
    struct Handler {
        std::function<void(const std::string& name)> start;
        std::function<void(const std::string& name)> end;
        std::function<void(const std::string& text)> text;  // one call per run of text
    };

    // False when the text is not well-formed in the ways this reader checks.
    static bool read(std::string_view xml, const Handler& handler);
};
