#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/TextRange.h"

#include <optional>
#include <string>

namespace ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, EmailAddress };
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };

// The editing shared by text fields and text views. Every change a user makes — typing, deletion, an input
// method's composition and commit, a paste or the host's native editor — goes through replaceText(), which
// asks the subclass's delegate first: a refusal changes nothing. Setting the text in code skips the delegate.
// Ranges count UTF-16 units. As on a phone, a secure input that begins editing again with text in it gives that
// text up to the first change the user makes: the first character typed (or composed, or pasted) replaces the
// whole text, and a first Backspace empties it; the delegate is asked with the whole text's range.
class TextInput : public Control {
public:
    using Control::Control;
    ~TextInput() override;

    const std::string& text() const { return text_; }
    // Sets the text in code: no delegate call and no change events; ends any composition, caret at the end.
    void setText(std::string text);
    std::size_t textLength() const;
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    // The input method's text still being composed, when there is some.
    const std::optional<TextRange>& markedTextRange() const { return marked_; }

    Font font = Font::system(17);
    Color textColor = Color::black();
    TextAlignment textAlignment = TextAlignment::Left;
    KeyboardType keyboardType = KeyboardType::Default;
    ReturnKeyType returnKeyType = ReturnKeyType::Default;
    bool secureTextEntry = false;
    bool editable = true;

    bool isEditing() const { return editing_; }
    // Whether the next change the user makes replaces the whole text (a secure input begun again).
    bool replacesTextOnNextChange() const { return replaceWhole_ && secureTextEntry; }
    bool canBecomeFirstResponder() const override { return isEnabled() && editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Ends editing even when the delegate would refuse.
    bool endEditingForced();

    // User changes; each returns false when refused (or when not editing).
    bool replaceText(TextRange range, const std::string& replacement);
    bool insertText(const std::string& typed);
    bool deleteBackward();
    bool deleteForward();
    // The pasteboard's string replaces the selection in one change.
    bool paste();
    void copy() const;
    bool cut();
    // Input-method composition: the composing text replaces the marked text (or the selection) and stays
    // marked; commit replaces it by the final text and unmarks it. Both go through the delegate.
    bool setMarkedText(const std::string& composing);
    bool commitMarkedText(const std::string& final);
    // What a host editor shows: the text, or one bullet per character for secure entry.
    std::string displayText() const;

    void touchEnded(Point p) override;
    void didMoveToWindow() override;

protected:
    bool handleKey(const KeyPress& key) override;
    // Delegate hooks of the subclasses.
    virtual bool askShouldBegin() { return true; }
    virtual bool askShouldEnd() { return true; }
    virtual bool askShouldChange(TextRange, const std::string&) { return true; }
    virtual void notifyDidBegin() {}
    virtual void notifyDidEnd() {}
    virtual void notifyDidChange() {}
    virtual void notifySelectionChange() {}
    // Return pressed: a field asks shouldReturn, a text view inserts a line break.
    virtual void returnPressed() = 0;

private:
    void finishEditing();
    // Applies an accepted change: text, caret after the replacement, marked range.
    void apply(TextRange range, const std::string& replacement, bool marked);
    // The range a user change at `range` takes: the whole text while a secure input gives it up.
    TextRange changedRange(TextRange range) const;

    std::string text_;
    TextRange selection_;
    std::optional<TextRange> marked_;
    bool editing_ = false;
    bool replaceWhole_ = false;
};

} // namespace ui
