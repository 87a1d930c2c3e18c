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
    else if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexDigit(s[i]);
        if (v[i] < 0) return std::nullopt;
    }
    return rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
}

Color Color::lerp(const Color& f, const Color& t, double k)
{
    using ui::lerp;
    return {lerp(f.r, t.r, k), lerp(f.g, t.g, k), lerp(f.b, t.b, k), lerp(f.a, t.a, k)};
}

} // namespace ui
