/*
 * Holds the single application object and moves it through its life-cycle states, telling the
 * delegate first and then posting the matching notification. Windows are owned in the order shown;
 * the lists handed out are sorted by level, and front-most searches walk them backwards. The key
 * window is a weak reference, refreshed when windows are shown or hidden. Outgoing links are
 * checked by scheme before they are recorded and passed to the host's opener.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cctype>

namespace ui {

namespace {
std::unique_ptr<Application>& applicationSlot()
{
    static std::unique_ptr<Application> app;
    return app;
}
} // namespace

Application& Application::shared()
{
    if (!applicationSlot()) applicationSlot().reset(new Application());
    return *applicationSlot();
}

void Application::reset() { applicationSlot().reset(); }

void Application::keepPaintingWhileLeaving(std::shared_ptr<View> view, double seconds)
{
    if (!view) return;
    leaving_.push_back(view);
    // The list owns the view while the timer holds it weakly and finds the application again
    // through shared(), so the callback does not depend on the object that set it surviving a
    // reset(). A view added twice goes entirely with the first timer.
    std::weak_ptr<View> weak = view;
    mainclock::after(seconds, [weak] {
        auto& leaving = shared().leaving_;
        if (auto gone = weak.lock()) leaving.erase(std::remove(leaving.begin(), leaving.end(), gone), leaving.end());
    });
}

std::vector<View*> Application::leavingViews() const
{
    std::vector<View*> views;
    for (const auto& v : leaving_) views.push_back(v.get());
    return views;
}

void Application::post(const char* name) { fnd::NotificationCenter::defaultCenter().post(name, this); }

void Application::launch()
{
    state_ = State::Inactive;
    if (delegate_) delegate_->didFinishLaunching(*this);
    post(notifications::kApplicationDidFinishLaunching);
    becomeActive();
}

void Application::resignActive()
{
    if (state_ != State::Active) return;
    state_ = State::Inactive;
    if (delegate_) delegate_->willResignActive(*this);
    post(notifications::kApplicationWillResignActive);
}

void Application::enterBackground()
{
    // An active application passes through Inactive first, so its resign calls precede the
    // background ones; when already inactive this does nothing.
    resignActive();
    if (state_ == State::Background) return;
    state_ = State::Background;
    if (delegate_) delegate_->didEnterBackground(*this);
    post(notifications::kApplicationDidEnterBackground);
}

void Application::enterForeground()
{
    if (state_ != State::Background) return;
    // Leaving Background by way of Inactive is required: becomeActive() returns at once while the
    // state is Background.
    state_ = State::Inactive;
    if (delegate_) delegate_->willEnterForeground(*this);
    post(notifications::kApplicationWillEnterForeground);
    becomeActive();
}

void Application::becomeActive()
{
    if (state_ == State::Active || state_ == State::Background) return;
    state_ = State::Active;
    if (delegate_) delegate_->didBecomeActive(*this);
    post(notifications::kApplicationDidBecomeActive);
}

void Application::terminate()
{
    if (state_ == State::NotRunning) return;
    if (delegate_) delegate_->willTerminate(*this);
    post(notifications::kApplicationWillTerminate);
    // Set last, so the delegate and observers still read the earlier state; the new value makes a
    // second call return at the top.
    state_ = State::NotRunning;
}

std::shared_ptr<svc::LocalNotificationCenter> Application::localNotifications() const
{
    return svc::LocalNotificationCenter::shared();
}

namespace {
// The scheme of a refused link as the log shows it: at most 16 letters, digits and + - . signs, nothing
// else of the link.
std::string schemeForLog(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos) return "(none)";
    std::string scheme;
    for (char c : url.substr(0, std::min(colon, std::size_t(16)))) {
        // The first other character ends the scheme with a question mark: "my app:x" is logged as
        // "my?".
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return scheme + "?";
        scheme += c;
    }
    return scheme;
}
} // namespace

bool Application::isOpenableURL(const std::string& url)
{
    const auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "mailto") return colon + 1 < url.size();
    return (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0 && url.size() > colon + 3;
}

bool Application::openURL(const std::string& url)
{
    if (!isOpenableURL(url)) {
        fnd::Log::warning("ui", "refused to open a link of scheme \"" + schemeForLog(url) +
                                    "\": only http, https and mailto are opened");
        return false;
    }
    // Dropping the oldest first keeps the list within its limit; the link is recorded before the
    // opener runs, so it stays listed even when the opener declines it.
    if (openedURLs_.size() == kOpenedURLsKept) openedURLs_.erase(openedURLs_.begin());
    openedURLs_.push_back(url);
    return urlOpener_ && urlOpener_(url);
}

void Application::setIdleTimerDisabled(bool disabled)
{
    if (disabled == idleTimerDisabled_) return;
    idleTimerDisabled_ = disabled;
    if (idleTimerHandler_) idleTimerHandler_(disabled);
}

bool Application::handleOpenURL(const std::string& url) { return delegate_ && delegate_->openURL(*this, url); }

std::vector<Window*> Application::windows() const
{
    std::vector<Window*> list;
    for (const auto& w : windows_) list.push_back(w.get());
    // Stable, so windows of equal level keep the order in which they were shown.
    std::stable_sort(list.begin(), list.end(),
                     [](const Window* a, const Window* b) { return a->windowLevel() < b->windowLevel(); });
    return list;
}

Window* Application::keyWindow() const
{
    auto key = key_.lock();
    return key ? key.get() : nullptr;
}

Window* Application::topmostWindow() const
{
    const auto list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->isHidden()) return *it;
    return nullptr;
}

void Application::showWindow(std::shared_ptr<Window> window)
{
    // Removing an earlier entry first means showing a window again brings it to the front of its
    // level instead of listing it twice.
    hideWindow(window.get());
    key_ = window;
    windows_.push_back(std::move(window));
}

void Application::hideWindow(const Window* window)
{
    std::erase_if(windows_, [&](const auto& w) { return w.get() == window; });
    // The erase may have freed the window, which leaves keyWindow() null; either way the key
    // passes to the window shown last, whatever its level.
    if (keyWindow() == window || !keyWindow())
        key_ = windows_.empty() ? std::weak_ptr<Window>() : std::weak_ptr<Window>(windows_.back());
}

Window* Application::windowForTouch(double x, double y) const
{
    const auto list = windows();
    // A window whose hitTest finds nothing lets the touch fall through to the one below.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if ((*it)->hitTest({x, y})) return *it;
    return nullptr;
}

} // namespace ui
