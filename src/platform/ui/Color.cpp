#include "platform/ui/Color.h"

#include "platform/ui/Geometry.h"

#include <cctype>

namespace ui {

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// A pair of characters read as a scanner reads it: blanks skipped, digits read up to the first other
// character ("1G" is 1); nothing when no digit comes first.
std::optional<int> hexPair(const std::string& pair)
{
    std::size_t i = pair.find_first_not_of(" \t");
    if (i == std::string::npos || hexDigit(pair[i]) < 0) return std::nullopt;
    int value = 0;
    for (; i < pair.size() && hexDigit(pair[i]) >= 0; ++i) value = value * 16 + hexDigit(pair[i]);
    return value;
}

std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}
} // namespace

std::optional<Color> Color::fromHex(const std::string& text)
{
    std::string s = trimmed(text);
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'X' || s[1] == 'x')) s = s.substr(2);
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() < 6) return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        const auto pair = hexPair(s.substr(static_cast<std::size_t>(2 * i), 2));
        if (!pair) return std::nullopt;
        v[i] = *pair;
    }
    return rgb(v[0], v[1], v[2]);
}

Color Color::lerp(const Color& f, const Color& t, double k)
{
    using ui::lerp;
    return {lerp(f.r, t.r, k), lerp(f.g, t.g, k), lerp(f.b, t.b, k), lerp(f.a, t.a, k)};
}

} // namespace ui
