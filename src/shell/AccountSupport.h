#pragma once

#include <memory>
#include <optional>
#include <string>

class RequestObject;
namespace ui {
class AlertView;
class AlertViewDelegate;
class NavigationController;
class ProgressHUD;
class View;
class ViewController;
} // namespace ui

// What the account screens share: the cover under the progress HUD while a request runs, the short
// self-closing hints, reading a reply's status and finding screens in the navigation stack.
class AccountSupport {
public:
    // Seconds a hint of the password and phone screens stays.
    static constexpr double kHintSeconds = 1.0;

    // Shows a cover over the whole of `screen`'s view, which starts below the navigation bar, so nothing under
    // it can be touched while the bar's way back still can, with a progress HUD in its middle; `cover` keeps the
    // cover between calls (created on first use).
    static void loading(ui::ViewController& screen, std::shared_ptr<ui::View>& cover);
    // Hides the HUD and the cover.
    static void loaded(const std::shared_ptr<ui::View>& cover);

    // A titleless, buttonless alert that closes itself after `seconds`.
    static void hint(const std::string& message, double seconds = kHintSeconds);

    // The text form of a member of the JSON object of a reply ("" when the reply is not an object).
    static std::string replyText(const RequestObject& reply, const std::string& key);

    // A new password must not hold a quote: the protocol swaps quotes and cannot carry either.
    // The refusal message, or nullopt when the password is acceptable.
    static std::optional<std::string> quoteRefusal(const std::string& password);

    // The login screen: pops back to the first one in the stack (false when there is none); pops back to it or,
    // without one, puts a new one in place of the top.
    static bool popToLogin(ui::NavigationController& navigation);
    static void popToLoginOrReplaceTop(ui::NavigationController& navigation);
    // Ends the account's screens: the stack holds a new login screen alone (which shows without the bar).
    static void startOverAtLogin(ui::NavigationController& navigation);

    // Shows the navigation bar (whose items carry the way back) while an account screen is in view, or hides it
    // for a screen with a title bar of its own, and gives the screens below (the login screen, the main
    // container) the bar state they had.
    class BarKeeper {
    public:
        void appear(ui::ViewController& screen, bool barShown = true);
        void disappear(ui::ViewController& screen);

    private:
        std::optional<bool> wasHidden_;
    };

    // The first controller of type T from the bottom of the stack, or null.
    template <class T>
    static T* firstInStack(const ui::NavigationController& navigation);
    // Pops back to the first controller of type T; false when there is none.
    template <class T>
    static bool popTo(ui::NavigationController& navigation, bool animated = true);
};

#include "platform/ui/NavigationController.h"

template <class T>
T* AccountSupport::firstInStack(const ui::NavigationController& navigation)
{
    for (const auto& controller : navigation.viewControllers())
        if (auto* found = dynamic_cast<T*>(controller.get())) return found;
    return nullptr;
}

template <class T>
bool AccountSupport::popTo(ui::NavigationController& navigation, bool animated)
{
    T* found = firstInStack<T>(navigation);
    if (!found) return false;
    navigation.popToViewController(found, animated);
    return true;
}
