/*
 * Keeps a text, its selection and an optional marked range in step while the user edits. Typing,
 * deletion, paste and composition compute a UTF-16 range, ask the subclass through
 * askShouldChange() and, once accepted, meet in apply(), which updates the state before it
 * notifies. Changes need an editing session, opened by becomeFirstResponder() and closed by
 * finishEditing() on resigning or on leaving the window. The inputs share one flag that keeps the
 * keyboard up while one takes over from another.
 */
#include "platform/ui/TextInput.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Utf8.h"

namespace ui {

namespace {
// While one input hands the first responder to another, the keyboard stays up.
bool handingOver = false;
} // namespace

TextInput::~TextInput()
{
    // The subclass part is already destroyed here, so its hooks can't be reached: the keyboard is
    // hidden without any end-of-editing report.
    if (editing_ && isFirstResponder()) Keyboard::shared().hide();
}

void TextInput::setText(std::string text)
{
    text_ = std::move(text);
    marked_.reset();
    selection_ = {textLength(), 0};
}

std::size_t TextInput::textLength() const { return utf16::length(text_); }

void TextInput::setSelectedRange(TextRange range)
{
    // Clamping comes before the comparison, so a range past the end that clamps to the current
    // selection reports no change.
    const TextRange r = utf16::clamp(utf16::fromUtf8(text_), range);
    if (r == selection_) return;
    selection_ = r;
    notifySelectionChange();
}

bool TextInput::becomeFirstResponder()
{
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !askShouldBegin()) return false;
    Responder* previous = firstResponder();
    // Set just around the previous responder's resignation, so that its finishEditing() leaves up
    // the keyboard this input is about to use.
    handingOver = true;
    const bool released = !previous || previous->resignFirstResponder();
    handingOver = false;
    if (!released || !Responder::becomeFirstResponder()) return false;
    editing_ = true;
    // Recorded for any input that begins with text; replacesTextOnNextChange() checks
    // secureTextEntry at the time of the change.
    replaceWhole_ = !text_.empty();
    selection_ = {textLength(), 0};
    notifyDidBegin();
    sendActions(EditingDidBegin);
    Keyboard::shared().show();
    return true;
}

bool TextInput::resignFirstResponder()
{
    if (!isFirstResponder()) return true;
    if (!askShouldEnd()) return false;
    return endEditingForced();
}

bool TextInput::endEditingForced()
{
    Responder::resignFirstResponder();
    finishEditing();
    return true;
}

void TextInput::finishEditing()
{
    // Resigning and leaving the window both lead here. The flag is cleared before the
    // notifications, so a second or nested call does nothing and one session reports its end once.
    if (!editing_) return;
    editing_ = false;
    replaceWhole_ = false;
    marked_.reset();
    if (!handingOver) Keyboard::shared().hide();
    notifyDidEnd();
    sendActions(EditingDidEnd);
}

void TextInput::didMoveToWindow()
{
    if (!window()) finishEditing();
}

bool TextInput::replaceText(TextRange range, const std::string& replacement)
{
    if (!editing_) return false;
    // The range is widened and clamped before the question, so the delegate is asked about exactly
    // the range that apply() will replace.
    const TextRange r = utf16::clamp(utf16::fromUtf8(text_), changedRange(range));
    if (!askShouldChange(r, replacement)) return false;
    apply(r, replacement, false);
    return true;
}

TextRange TextInput::changedRange(TextRange range) const
{
    return replacesTextOnNextChange() ? TextRange{0, textLength()} : range;
}

void TextInput::apply(TextRange range, const std::string& replacement, bool marked)
{
    text_ = utf16::replace(text_, range, replacement);
    // Cleared only by an applied change: after a refusal, the next attempt still takes a secure
    // input's whole text.
    replaceWhole_ = false;
    const std::size_t inserted = utf16::length(replacement);
    // Replacing {2, 3} by "ab" puts the caret at 4 and, when composing, marks {2, 2}. An empty
    // composition leaves no marked range.
    selection_ = {range.location + inserted, 0};
    if (marked && inserted > 0) marked_ = TextRange{range.location, inserted};
    else marked_.reset();
    notifyDidChange();
}

// During a composition the typed text replaces the marked text, not the caret's empty range.
bool TextInput::insertText(const std::string& typed) { return replaceText(marked_.value_or(selection_), typed); }

bool TextInput::deleteBackward()
{
    // The range passed here matters little to a secure input begun again, as replaceText() widens
    // it to the whole text.
    if (selection_.length > 0 || marked_ || replacesTextOnNextChange())
        return replaceText(marked_.value_or(selection_), "");
    // One character can take two UTF-16 units, as many emoji do, so the range to delete is looked
    // up rather than taken as one unit.
    const TextRange r = utf16::characterBefore(utf16::fromUtf8(text_), selection_.location);
    // At the start (an empty input) there is nothing to delete, but the delegate is still asked, as on the
    // platform, with an empty range and "".
    if (r.length == 0) {
        if (editing_) askShouldChange({selection_.location, 0}, "");
        return false;
    }
    return replaceText(r, "");
}

bool TextInput::deleteForward()
{
    if (selection_.length > 0) return replaceText(selection_, "");
    const TextRange r = utf16::characterAfter(utf16::fromUtf8(text_), selection_.location);
    return r.length > 0 && replaceText(r, "");
}

bool TextInput::paste()
{
    const auto& board = Pasteboard::general().string();
    return board && replaceText(selection_, *board);
}

void TextInput::copy() const
{
    if (selection_.length > 0 && !secureTextEntry) Pasteboard::general().setString(utf16::substring(text_, selection_));
}

bool TextInput::cut()
{
    if (selection_.length == 0 || secureTextEntry) return false;
    // Taken before the change, which collapses the selection; the pasteboard is written only once
    // the deletion is accepted.
    const std::string taken = utf16::substring(text_, selection_);
    if (!replaceText(selection_, "")) return false;
    Pasteboard::general().setString(taken);
    return true;
}

bool TextInput::setMarkedText(const std::string& composing)
{
    if (!editing_) return false;
    const TextRange r = utf16::clamp(utf16::fromUtf8(text_), changedRange(marked_.value_or(selection_)));
    if (!askShouldChange(r, composing)) return false;
    apply(r, composing, true);
    return true;
}

bool TextInput::commitMarkedText(const std::string& final)
{
    if (!marked_) return insertText(final);
    const TextRange r = *marked_;
    if (replaceText(r, final)) return true;
    // Refused: the composition goes away and the text is as it was before it began.
    apply(r, "", false);
    return false;
}

std::string TextInput::displayText() const
{
    if (!secureTextEntry) return text_;
    std::string bullets;
    for (std::size_t i = 0, n = utf8::length(text_); i < n; ++i) bullets += "\u2022";
    return bullets;
}

void TextInput::touchEnded(Point p)
{
    Control::touchEnded(p);
    // Editing starts on release, and only if the finger is still inside; an input already being
    // edited stays as it is.
    if (isInsideForTracking(p)) becomeFirstResponder();
}

bool TextInput::handleKey(const KeyPress& key)
{
    if (!editing_) return false;
    switch (key.key) {
    // The key counts as handled even when the delegate refuses the change, so the result of
    // insertText() is dropped.
    case KeyPress::Key::Character: insertText(key.text); return true;
    case KeyPress::Key::Backspace: deleteBackward(); return true;
    case KeyPress::Key::Delete: deleteForward(); return true;
    case KeyPress::Key::Return: returnPressed(); return true;
    case KeyPress::Key::Left:
        // Left starts from the selection's start and Right from its end: among plain letters with
        // {2, 3} selected, Left puts the caret at 1 and Right at 6.
        setSelectedRange({utf16::characterBefore(utf16::fromUtf8(text_), selection_.location).location, 0});
        return true;
    case KeyPress::Key::Right:
        setSelectedRange({utf16::characterAfter(utf16::fromUtf8(text_), selection_.end()).end(), 0});
        return true;
    default: return false;
    }
}

} // namespace ui
