/*
 * Adds side views, room for a clear button and a delegate's say to the basic text input. The ask
 * methods count a missing delegate as consent, while the notify methods report what has already
 * happened. Beginning and ending an edit also request a layout, since the side views' visibility
 * can depend on isEditing().
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/KitNotifications.h"

namespace ui {

namespace {
constexpr double kClearButtonWidth = 19 + 8;
}

// Null removes the view. The new one keeps its own size, and layoutSubviews positions it and
// decides whether it shows.
void TextField::setLeftView(std::shared_ptr<View> view)
{
    if (left_) left_->removeFromSuperview();
    left_ = std::move(view);
    if (left_) addSubview(left_);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view)
{
    if (right_) right_->removeFromSuperview();
    right_ = std::move(view);
    if (right_) addSubview(right_);
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return isEditing();
    case TextFieldViewMode::UnlessEditing: return !isEditing();
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

// Returns true only when text was really removed: the field must be editing, hold text and have no
// refusal from its delegate. Notifying after setText lets listeners read the empty text.
bool TextField::clear()
{
    if (!isEditing() || text().empty()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return false;
    setText({});
    notifyDidChange();
    return true;
}

// Relies on the side views' frames, so it is right only once layoutSubviews has placed them. In a
// field 200 wide, a 30-wide left view and the clear button leave 30 to 173, a width of 143.
Rect TextField::textRect() const
{
    double left = 0, right = bounds().width();
    if (left_ && shows(leftViewMode)) left = left_->frame().maxX();
    if (right_ && shows(rightViewMode)) right = right_->frame().minX();
    if (isClearButtonShown()) right -= kClearButtonWidth;
    return {left, 0, std::max(0.0, right - left), bounds().height()};
}

// Keeps the view's size and centres it vertically: a 20 by 20 right view in a 200 by 30 field goes
// to (180, 5).
void TextField::placeSide(const std::shared_ptr<View>& view, bool left)
{
    if (!view) return;
    const Rect f = view->frame();
    const double x = left ? 0 : bounds().width() - f.width();
    view->setFrame({x, (bounds().height() - f.height()) / 2, f.width(), f.height()});
}

void TextField::layoutSubviews()
{
    placeSide(left_, true);
    placeSide(right_, false);
    // Hidden views are placed as well, so their frames are ready when the mode brings them into
    // sight.
    if (left_) left_->setHidden(!shows(leftViewMode));
    if (right_) right_->setHidden(!shows(rightViewMode));
}

std::string TextField::describe() const
{
    return "TextField \"" + (text().empty() ? placeholder : displayText()) + "\"";
}

bool TextField::askShouldBegin()
{
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this);
}

bool TextField::askShouldEnd()
{
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this);
}

bool TextField::askShouldChange(TextRange range, const std::string& text)
{
    auto d = delegate();
    return !d || d->textFieldShouldChangeCharacters(*this, range, text);
}

void TextField::notifyDidBegin()
{
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    setNeedsLayout();
}

void TextField::notifyDidEnd()
{
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    setNeedsLayout();
}

// Control targets hear of the change before the notification's observers do.
void TextField::notifyDidChange()
{
    sendActions(EditingChanged);
    fnd::NotificationCenter::defaultCenter().post(notifications::kTextFieldTextDidChange, this);
}

// A refusal by the delegate stops the action from being sent; without a delegate it always goes
// out.
void TextField::returnPressed()
{
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return;
    sendActions(EditingDidEndOnExit);
}

} // namespace ui
