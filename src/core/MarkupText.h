#pragma once

#include <string>

// Text placed inside HTML or XML (a page the school serves, a picture drawn from SVG).
class MarkupText {
public:
    // `text` with "<", ">", "&" and '"' as entities.
    static std::string escaped(const std::string& text);
};
