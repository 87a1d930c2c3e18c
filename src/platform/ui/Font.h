#pragma once

#include <string>

namespace ui {

// A font by family name, point size and weight. An empty family means the system font.
struct Font {
    std::string family;
    double size = 17;
    bool bold = false;

    static Font system(double size) { return {"", size, false}; }
    static Font boldSystem(double size) { return {"", size, true}; }
    static Font named(std::string family, double size) { return {std::move(family), size, false}; }
    Font withSize(double s) const { return {family, s, bold}; }
    bool operator==(const Font&) const = default;
};

} // namespace ui
