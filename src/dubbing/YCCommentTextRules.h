#pragma once

#include "platform/ui/TextRange.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace ui {
class TextView;
}

// The text rules of the gallery's comment field and reply bar: no leading blank, nothing deleted or blanked
// while the text ends with ":" (a reply prefix), emoji refused (from the emoji keyboard in the comment field,
// always in the reply bar), typing stops at 200 visible characters and a longer text is cut after its leading
// blanks; the send key inserts no line break but hands the text on.
class YCCommentTextRules {
public:
    struct Limits {
        std::size_t blankCut;          // the cut of a text of blanks only
        std::size_t visibleAllowance;  // the cut after the first visible character's position
        bool emojiAlwaysRefused;       // false: only while the emoji keyboard is the input mode
    };
    static constexpr std::size_t kTypingLimit = 200;
    static constexpr Limits kPanel{199, 200, false};
    static constexpr Limits kBar{200, 201, true};

    explicit YCCommentTextRules(Limits limits) : limits_(limits) {}

    bool editable = true;
    bool whiteSpaceInputControl = false;
    // The emoji keyboard is the current input mode.
    bool isZhHans = false;

    // Editing begins on `text`.
    void beginEditing(const std::string& text);
    // Whether a change of `text` at `range` to `replacement` (not the send key) is accepted.
    bool shouldChange(const std::string& text, ui::TextRange range, const std::string& replacement);
    // The text after a change, cut to its limit.
    std::string afterChange(const std::string& text);
    // What the send key hands on: none while not editable, an empty text for blanks only.
    std::optional<std::string> send(const std::string& text) const;

    // The same rules on a text view: the send key ("\n") calls `onSend` with the text and clears the view when it
    // held blanks only; a change is filtered as above.
    bool shouldChange(ui::TextView& view, ui::TextRange range, const std::string& replacement,
                      const std::function<void(const std::string&)>& onSend);
    // After a change: the view's text cut to its limit.
    void didChange(ui::TextView& view);

    // Trimmed of blanks and line breaks at both ends.
    static std::string trimmed(const std::string& text);

private:
    Limits limits_;
};
