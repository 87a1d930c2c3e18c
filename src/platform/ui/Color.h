#pragma once

#include <optional>
#include <string>

namespace ui {

// An RGBA colour with components in 0..1.
struct Color {
    double r = 0, g = 0, b = 0, a = 0;

    static Color rgb(int r, int g, int b, double alpha = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }
    static Color white(double w, double alpha = 1.0) { return {w, w, w, alpha}; }
    static Color clear() { return {}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color blue() { return {0, 0.478, 1, 1}; }

    // Red, green and blue from the first three character pairs after an optional "0X"/"0x" prefix and then an
    // optional "#"; characters after the sixth are ignored. Nothing for fewer than six characters or a pair
    // that does not start with a hexadecimal digit.
    static std::optional<Color> fromHex(const std::string& text);
    // Like fromHex, with clear colour for a text that does not parse.
    static Color hex(const std::string& text) { return fromHex(text).value_or(clear()); }

    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    bool isClear() const { return a <= 0; }
    static Color lerp(const Color& from, const Color& to, double t);
    bool operator==(const Color&) const = default;
};

} // namespace ui
