#pragma once

#include <optional>
#include <string>

namespace ui {

// The general pasteboard holding one string (copy, cut and paste of text fields and chat messages).
class Pasteboard {
public:
    static Pasteboard& general();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }
    void clear() { string_.reset(); }

private:
    std::optional<std::string> string_;
};

} // namespace ui
