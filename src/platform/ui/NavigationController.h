#pragma once

#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// A stack of controllers showing the top one, under a navigation bar unless the bar is hidden. Only
// controllers that really appear or disappear get life-cycle calls; the did-calls run when the slide ends
// on the clock. With the bar shown the controllers' views sit below it.
class NavigationController : public ViewController {
public:
    using Stack = std::vector<std::shared_ptr<ViewController>>;
    using Predicate = std::function<bool(const ViewController&)>;

    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    const Stack& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The bar, made with the view.
    NavigationBar& navigationBar();

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // Pops the top (never the root); returns it.
    std::shared_ptr<ViewController> popViewController(bool animated);
    Stack popToRootViewController(bool animated);
    Stack popToViewController(const ViewController* controller, bool animated);
    void setViewControllers(Stack controllers, bool animated);
    // Inserts below the top without any appearance call.
    void insertBelowTop(std::shared_ptr<ViewController> controller);
    // Replaces the top with another controller (a push that drops the old top).
    void replaceTopViewController(std::shared_ptr<ViewController> controller, bool animated);

    // The first controller matching, searching from the bottom or from the top.
    ViewController* findFromBottom(const Predicate& match) const;
    ViewController* findFromTop(const Predicate& match) const;
    template <class T>
    T* firstOfClass() const { return static_cast<T*>(findFromBottom(isA<T>)); }
    template <class T>
    T* lastOfClass() const { return static_cast<T*>(findFromTop(isA<T>)); }

    std::vector<ViewController*> appearanceChildren() const override;

protected:
    void loadView() override;

private:
    template <class T>
    static bool isA(const ViewController& c) { return dynamic_cast<const T*>(&c) != nullptr; }
    enum class Direction { Forward, Back };
    // Makes `controllers` the stack and slides from the old top to the new top.
    void changeStack(Stack controllers, bool animated, Direction direction);
    void adopt(const std::shared_ptr<ViewController>& controller);
    // Where the top controller's view goes: the bounds below the bar when it shows.
    Rect contentFrame() const;
    // The bar's height for the top controller (its item's, else the kit's) and its frame, above the top when hidden.
    double barHeight() const;
    Rect barFrame() const;
    NavigationBar::Items barItems() const;
    void release(const std::shared_ptr<ViewController>& controller);

    Stack stack_;
    bool barHidden_ = false;
    std::shared_ptr<NavigationBar> bar_;
};

} // namespace ui
