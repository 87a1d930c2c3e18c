#pragma once

#include "core/request/DataParser.h"

#include <string>

// Type 28: the website homework as OtherHomeworkInfo records; "@" stands for an
// apostrophe anywhere in the reply. The texts are kept as the server sends them.
class OtherHomeworkDataParser : public DataParser {
public:
    using DataParser::DataParser;

    // `text` with its mark-up taken out: every piece from a "<" up to the next ">" (both included)
    // becomes one blank, wherever that same piece occurs. A text without "<" comes back unchanged.
    static std::string filtrateHTML(const std::string& text);

protected:
    void parse() override;
};
