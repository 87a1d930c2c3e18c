#pragma once

#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

namespace ui {

class ViewController;

// The root of a view tree on screen: holds the root controller, joins the application's window list when
// shown, and turns touches into hit-tested view touches and gesture recognition.
class Window : public View {
public:
    static constexpr double kNormalLevel = 0;
    static constexpr double kAlertLevel = 2000;
    static constexpr double kRootFadeDuration = 0.75;

    explicit Window(Rect frame = Device::current().screenBounds());
    ~Window() override;

    ViewController* rootViewController() const { return root_.get(); }
    std::shared_ptr<ViewController> rootViewControllerPtr() const { return root_; }
    // Installs the root; the old root disappears and the new one appears (did-calls on the next loop turn).
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // The same with a cross-fade of `duration` seconds.
    void transitionToRootViewController(std::shared_ptr<ViewController> controller,
                                        double duration = kRootFadeDuration);

    double windowLevel() const { return level_; }
    void setWindowLevel(double level) { level_ = level; }
    // Shows the window on top of its level and makes it the key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // Takes the window off the screen.
    void resignVisible();

    // Touch input in window coordinates; false when the touch went nowhere.
    bool touchDown(Point p);
    void touchMove(Point p);
    void touchUp(Point p);
    void touchCancel();
    bool isTracking() const { return tracking_.has_value(); }

    Responder* nextResponder() const override;
    std::string describe() const override { return "Window"; }

private:
    struct Tracking {
        Touch touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    };
    void installRoot(std::shared_ptr<ViewController> controller, bool fade, double duration);
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(View& hit, const Touch& touch) const;
    bool anyRecognized() const;

    std::shared_ptr<ViewController> root_;
    double level_ = kNormalLevel;
    std::optional<Tracking> tracking_;
};

} // namespace ui
