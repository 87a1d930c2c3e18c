/*
 * Simulates the keyboard's rise and fall as a state flag plus notifications. show and hide act
 * only on a change of state and go through move, which posts the will-notifications at once and
 * queues the did-notifications on the main run loop. pending_ and loop_ identify that queued task,
 * so a later move or reset can cancel it.
 */
#include "platform/ui/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/TextInput.h"

namespace ui {

namespace {
nlohmann::json rectJson(const Rect& r) { return {r.minX(), r.minY(), r.width(), r.height()}; }
void post(const char* name, const nlohmann::json& info)
{
    fnd::NotificationCenter::defaultCenter().post(name, &Keyboard::shared(), info);
}
} // namespace

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

void Keyboard::reset()
{
    Keyboard& k = shared();
    // Must precede the assignment below, which clears the task id and loop; the old task would
    // otherwise still post after the reset.
    if (auto loop = k.loop_.lock(); loop && k.pending_) loop->cancel(k.pending_);
    k = Keyboard();
}

Rect Keyboard::frame() const { return frameFor(visible_); }

Rect Keyboard::frameFor(bool visible) const
{
    const Size screen = Device::current().screenSize();
    // On a screen 568 high with height_ 258, the top edge is at 310 when visible and 568 when
    // hidden.
    return {0, visible ? screen.height - height_ : screen.height, screen.width, height_};
}

void Keyboard::show()
{
    if (!visible_) move(true);
}

void Keyboard::hide()
{
    if (visible_) move(false);
}

void Keyboard::move(bool visible)
{
    // Callers move only on a change, so the opposite state gives the starting frame.
    const nlohmann::json info = {{notifications::kKeyboardFrameBeginKey, rectJson(frameFor(!visible))},
                                 {notifications::kKeyboardFrameEndKey, rectJson(frameFor(visible))},
                                 {notifications::kKeyboardAnimationDurationKey, kAnimationDuration},
                                 {notifications::kKeyboardAnimationCurveKey, kAnimationCurve}};
    // Set before posting, so observers that ask for isVisible or frame get the new state.
    visible_ = visible;
    // An interrupted animation never posts its did-notifications; the task is cancelled on the
    // loop it was queued on, if that still exists.
    if (auto old = loop_.lock(); old && pending_) old->cancel(pending_);
    auto loop = fnd::RunLoop::main();
    loop_ = loop;
    post(notifications::kKeyboardWillChangeFrame, info);
    post(visible ? notifications::kKeyboardWillShow : notifications::kKeyboardWillHide, info);
    // The captured copy of info gives the did-notifications the same frames as the
    // will-notifications, even if height_ changes meanwhile.
    pending_ = loop->postAfter(fnd::seconds(kAnimationDuration), [this, visible, info] {
        pending_ = 0;
        post(notifications::kKeyboardDidChangeFrame, info);
        post(visible ? notifications::kKeyboardDidShow : notifications::kKeyboardDidHide, info);
    });
}

void Keyboard::setInputModePrimaryLanguage(std::string language)
{
    if (language == language_) return;
    language_ = std::move(language);
    post(notifications::kTextInputModeDidChange, {{"primaryLanguage", language_}});
}

bool Keyboard::endEditing(View& root, bool force)
{
    auto* view = dynamic_cast<View*>(Responder::firstResponder());
    // With no first responder inside root there is nothing to end, which counts as success.
    if (!view || (view != &root && !view->isDescendantOf(&root))) return true;
    // Force applies to text inputs only; another kind of view can still refuse through
    // resignFirstResponder.
    if (auto* input = dynamic_cast<TextInput*>(view); input && force) return input->endEditingForced();
    return view->resignFirstResponder();
}

} // namespace ui
