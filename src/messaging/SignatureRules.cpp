#include "messaging/SignatureRules.h"

#include "core/EmojiText.h"
#include "platform/ui/Utf16.h"

std::size_t SignatureRules::length(const std::string& text) { return ui::utf16::length(text); }

bool SignatureRules::acceptsChange(const std::string& text, const std::string& replacement)
{
    if (replacement.empty()) return !text.empty();
    return length(text) + length(replacement) <= kLimit;
}

std::size_t SignatureRules::charactersLeft(const std::string& text)
{
    const std::size_t used = length(text);
    return used >= kLimit ? 0 : kLimit - used;
}

SignatureRules::Publish SignatureRules::publishing(const std::string& text, const std::string& opening)
{
    if (length(text) > kLimit) return Publish::Overflow;
    if (text == opening) return Publish::Unchanged;
    if (text.empty() || text == kPlaceholder) return Publish::Empty;
    if (isContainsEmoji(text)) return Publish::Emoji;
    return Publish::Send;
}

bool SignatureRules::isContainsEmoji(const std::string& text) { return EmojiText::isContainsEmoji(text); }
