#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace ui {

class View;

namespace notifications {
inline constexpr const char* kKeyboardWillChangeFrame = "KeyboardWillChangeFrame";
inline constexpr const char* kKeyboardDidChangeFrame = "KeyboardDidChangeFrame";
// Keys of the keyboard notifications' user information; frames are [x, y, width, height] in screen points.
inline constexpr const char* kKeyboardFrameBeginKey = "KeyboardFrameBegin";
inline constexpr const char* kKeyboardFrameEndKey = "KeyboardFrameEnd";
inline constexpr const char* kKeyboardAnimationDurationKey = "KeyboardAnimationDuration";
inline constexpr const char* kKeyboardAnimationCurveKey = "KeyboardAnimationCurve";
} // namespace notifications

// The simulated on-screen keyboard: it rises while a text input is the first responder and posts the
// will/did show, will/did hide and change-frame notifications with its frames, duration and curve (the
// did-notifications once the animation has run on the clock). It also keeps the current input mode.
class Keyboard {
public:
    static constexpr double kHeight = 258;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();
    // Hidden, input mode "en-US", no pending notifications (tests start each case afresh).
    static void reset();

    // The height it rises to: kHeight for a phone's keyboard, 0 on a desktop, whose keyboard takes no room on
    // the screen (the notifications still come, with frames of that height).
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }

    bool isVisible() const { return visible_; }
    // The keyboard's frame in screen coordinates: below the screen while hidden.
    Rect frame() const;

    // Called by text inputs as they begin and end editing.
    void show();
    void hide();

    // The primary language of the current input mode ("en-US", "zh-Hans", "emoji"); changing it posts
    // the input-mode change notification.
    const std::string& inputModePrimaryLanguage() const { return language_; }
    void setInputModePrimaryLanguage(std::string language);

    // Ends editing of the first responder when it is `root` or inside it; `force` ignores a refusal to end.
    static bool endEditing(View& root, bool force);

private:
    void move(bool visible);
    Rect frameFor(bool visible) const;

    bool visible_ = false;
    double height_ = kHeight;
    std::string language_ = "en-US";
    // The did-notifications waiting on the loop they were posted to.
    std::weak_ptr<fnd::RunLoop> loop_;
    fnd::RunLoop::TaskId pending_ = 0;
};

} // namespace ui
