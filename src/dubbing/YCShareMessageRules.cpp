/*
 * Decides whether typed text may enter a share message and cuts an already changed message down to
 * size. Both paths detect refused characters in the same way, by comparing the text with its
 * filtered form, and both measure length in UTF-16 units, not bytes. Nothing is stored between
 * calls.
 */
#include "dubbing/YCShareMessageRules.h"

#include "core/EmojiText.h"
#include "platform/ui/Utf16.h"

namespace {

// Returns early when only blanks are found, because substr would throw on npos. For "  ab " first
// is 2 and the last kept index is 3, so 2 bytes are copied.
std::string trimmedOf(const std::string& text, const char* blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool holdsRefused(const std::string& text) { return EmojiText::disable_emoji(text) != text; }

}  // namespace

std::string YCShareMessageRules::trimmed(const std::string& text) { return trimmedOf(text, " \t\r\n\v\f"); }

std::string YCShareMessageRules::trimmedOfBlanks(const std::string& text) { return trimmedOf(text, " \t"); }

bool YCShareMessageRules::shouldChange(const std::string& current, const std::string& replacement)
{
    if (holdsRefused(replacement))
        return false;
    // The length is taken before the change and leaves the replacement out, so a long paste at 199
    // units is accepted and its excess is left to cleaned. An empty replacement is a deletion and
    // must pass at the limit, or a full message could not be shortened.
    return ui::utf16::length(trimmed(current)) < kTypingLimit || replacement.empty();
}

std::string YCShareMessageRules::cleaned(const std::string& text)
{
    std::string message = text;
    if (holdsRefused(message)) {
        for (char digit = '0'; digit <= '9'; ++digit) {
            // The keycap is matched as a whole sequence, so its digit goes with it while a plain
            // digit stays.
            const std::string keycap = std::string(1, digit) + "\u20E3\uFE0F";
            const std::size_t at = message.find(keycap);
            if (at != std::string::npos)
                message.erase(at, keycap.size());
        }
        message = EmojiText::disable_emoji(message);
    }
    const std::string visible = trimmed(message);
    std::size_t limit = kTypingLimit;
    if (!visible.empty()) {
        const std::string first = EmojiText::getWordsWithString(visible).front();
        // Leading blanks do not use up the allowance: for "  abc" the first visible character
        // stands at 2, giving a limit of 2 + 200 + 1 = 203.
        limit = ui::utf16::length(message.substr(0, message.find(first))) + kTypingLimit + 1;
    }
    if (ui::utf16::length(message) > limit)
        message = ui::utf16::substring(message, {0, limit});
    return message;
}
