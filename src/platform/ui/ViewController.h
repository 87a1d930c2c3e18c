#pragma once

#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;

// Owns one screen's view and its life cycle:
// init → view loaded (named layout or loadView) → viewDidLoad → viewWillAppear → layout → viewDidAppear →
// viewWillDisappear → viewDidDisappear → destroyed. Appearance calls only happen on a real change.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(std::string layoutName = {});
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The view, loaded on first use.
    View& view();
    std::shared_ptr<View> viewPtr();
    bool isViewLoaded() const { return view_ != nullptr; }
    const std::string& layoutName() const { return layoutName_; }
    const std::string& title() const { return title_; }
    // Setting the title also titles the navigation item.
    void setTitle(std::string title);
    // The background of the plain view the controller makes when neither a layout nor loadView gives one
    // (a screen that is no more than its title); a plain view already made takes it at once.
    void setPlainViewColor(Color color);
    // What a navigation bar shows while this controller is on top of its stack.
    NavigationItem& navigationItem() { return navigationItem_; }
    const NavigationItem& navigationItem() const { return navigationItem_; }
    Appearance appearance() const { return appearance_; }
    bool isVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }

    // Containment.
    ViewController* parentViewController() const { return parent_; }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    NavigationController* navigationController() const;

    // Modal presentation over the whole window.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Dismisses what this controller (or, when it presents nothing, its presenter) presents.
    void dismissViewController(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const { return presenting_; }

    // Actions by name, for layouts that connect buttons by the action's name.
    void setAction(const std::string& name, std::function<void(View* sender)> action);
    bool invokeAction(const std::string& name, View* sender);

    // Appearance transitions, driven by containers, windows and presentations.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();

    Responder* nextResponder() const override;
    // Controllers whose appearance follows this one's (containers override to name the visible ones).
    virtual std::vector<ViewController*> appearanceChildren() const;

protected:
    // Builds the view: the registered layout of layoutName(), else a plain view of the screen's size.
    virtual void loadView();
    void setView(std::shared_ptr<View> view);
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

private:
    friend class View;
    friend class Window;
    friend class NavigationController;
    void layoutView();
    ViewController& presentationRoot();
    // A view added to or taken from a window by hand: a controller that no container, window or presentation
    // manages gets the will- and did-appearance calls, as on the platform.
    void viewMovedToWindow(bool inWindow);

    std::string layoutName_;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<View> view_;
    bool plainView_ = false;
    std::optional<Color> plainViewColor_;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    std::map<std::string, std::function<void(View*)>> actions_;
};

} // namespace ui
