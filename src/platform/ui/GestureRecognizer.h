#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

#include <functional>
#include <memory>

namespace ui {

class GestureRecognizer;
class View;

// Lets a screen filter the touches a recognizer sees, typically by the kind of the touched view.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

// Recognises a gesture from the touches of the view it is attached to (or of its subviews) and calls its action.
class GestureRecognizer {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(Action action) : action_(std::move(action)) {}
    virtual ~GestureRecognizer() = default;

    View* view() const { return view_; }
    State state() const { return state_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Whether recognising cancels the touch for the touched view (default true).
    bool cancelsTouchesInView() const { return cancelsTouches_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    // Where the touch is, in `view`'s coordinates (nullptr: the window).
    Point locationInView(const View* view) const;

    // Driven by the window.
    bool shouldReceive(const Touch& touch);
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch) { touch_ = touch; }
    virtual void touchEnded(const Touch& touch) { touch_ = touch; }
    virtual void touchCancelled();
    // True once the gesture has been recognised for the current touch (it then cancels the view's touch).
    bool hasRecognized() const { return recognized_; }

protected:
    // Moves to a new state and calls the action for Began, Changed and Ended.
    void transition(State state);
    const Touch& touch() const { return touch_; }

private:
    friend class View;
    void attach(View* view) { view_ = view; }

    Action action_;
    View* view_ = nullptr;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool recognized_ = false;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    Touch touch_;
};

} // namespace ui
