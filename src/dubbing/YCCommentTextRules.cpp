/*
 * Filters edits before they happen and trims the text after them, with one flag,
 * whiteSpaceInputControl, carried between the two steps. While it is set, a single space or a
 * deletion is refused. beginEditing sets it up, shouldChange tests and then rewrites it, and
 * afterChange derives it again from any text that is not empty.
 */
#include "dubbing/YCCommentTextRules.h"

#include "core/EmojiText.h"
#include "dubbing/YCShareMessageRules.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"

namespace {

bool endsWithColon(const std::string& text) { return !text.empty() && text.back() == ':'; }

}  // namespace

std::string YCCommentTextRules::trimmed(const std::string& text) { return YCShareMessageRules::trimmed(text); }

void YCCommentTextRules::beginEditing(const std::string& text)
{
    whiteSpaceInputControl = text.empty() || endsWithColon(text);
}

bool YCCommentTextRules::shouldChange(const std::string& text, ui::TextRange range, const std::string& replacement)
{
    if (!editable)
        return false;
    if ((replacement == " " || replacement.empty()) && whiteSpaceInputControl)
        return false;
    if ((isZhHans || limits_.emojiAlwaysRefused) && EmojiText::isContainsEmoji(replacement))
        return false;
    // Deleting the first character sets the flag. If that empties the text, afterChange leaves the
    // flag alone, so a space cannot come first.
    whiteSpaceInputControl = replacement.empty() && range.location == 0 && range.length == 1;
    // Tests the text before the change: at 199 characters a long paste still passes, and
    // afterChange cuts the result.
    return ui::utf16::length(trimmed(text)) < kTypingLimit || replacement.empty();
}

std::string YCCommentTextRules::afterChange(const std::string& text)
{
    if (!text.empty())
        whiteSpaceInputControl = endsWithColon(text);
    const std::string visible = trimmed(text);
    std::size_t limit = limits_.blankCut;
    if (!visible.empty()) {
        const std::string first = EmojiText::getWordsWithString(visible).front();
        // Leading blanks do not use up the allowance: two blanks before the first visible
        // character give 2 + 200 = 202 in the panel and 2 + 201 = 203 in the bar.
        limit = ui::utf16::length(text.substr(0, text.find(first))) + limits_.visibleAllowance;
    }
    if (ui::utf16::length(text) > limit)
        return ui::utf16::substring(text, {0, limit});
    return text;
}

std::optional<std::string> YCCommentTextRules::send(const std::string& text) const
{
    if (!editable)
        return std::nullopt;
    return YCShareMessageRules::trimmedOfBlanks(text).empty() ? std::string() : text;
}

bool YCCommentTextRules::shouldChange(ui::TextView& view, ui::TextRange range, const std::string& replacement,
                                      const std::function<void(const std::string&)>& onSend)
{
    if (replacement == "\n") {
        if (const std::optional<std::string> text = send(view.text())) {
            if (text->empty())
                view.setText("");
            if (onSend)
                onSend(*text);
        }
        return false;
    }
    return shouldChange(view.text(), range, replacement);
}

void YCCommentTextRules::didChange(ui::TextView& view)
{
    const std::string cut = afterChange(view.text());
    // The view is written to only when something was cut.
    if (cut != view.text())
        view.setText(cut);
}
