/*
 * Reports on standard error when the class of the top screen changes, once for main-loop turns and
 * once for painted frames. Both paths ask topScreen for the name, compare it with the last one
 * they printed and stay silent if it is the same. Nothing is looked up or printed until enable is
 * called.
 */
#include "host/qt/FrameLog.h"

#include "host/qt/flow/ScreenQuery.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SideMenuController.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace qthost {

bool FrameLog::enabled_ = false;
// Turns and frames remember their screens apart, so one change can print both lines. Both start
// empty, which topScreen never returns, so the first call prints.
std::string FrameLog::turnScreen_;
std::string FrameLog::frameScreen_;

namespace {
std::string className(const ui::ViewController& controller)
{
    const char* mangled = typeid(controller).name();
    int status = 0;
    // The demangled name is allocated with malloc, hence std::free; if demangling fails the raw
    // name is returned.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}
} // namespace

void FrameLog::enable() { enabled_ = true; }

std::string FrameLog::topScreen()
{
    ui::NavigationController* navigation = ScreenQuery::topNavigation();
    ui::ViewController* top = navigation ? navigation->topViewController() : nullptr;
    // A side menu without content is reported under its own class.
    if (auto* menu = dynamic_cast<ui::SideMenuController*>(top); menu && menu->contentViewController())
        top = menu->contentViewController();
    return top ? className(*top) : "-";
}

void FrameLog::print(const char* what, std::chrono::steady_clock::time_point at, const std::string& screen)
{
    const double ms = std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
    std::fprintf(stderr, "%s %.3f %s\n", what, ms, screen.c_str());
    std::fflush(stderr);
}

void FrameLog::turnEnded(std::chrono::steady_clock::time_point began)
{
    if (!enabled_) return;
    const std::string screen = topScreen();
    if (screen == turnScreen_) return;
    turnScreen_ = screen;
    print("turn", began, screen);
}

void FrameLog::framePainted()
{
    if (!enabled_) return;
    const std::string screen = topScreen();
    if (screen == frameScreen_) return;
    frameScreen_ = screen;
    print("frame", now(), screen);
}

} // namespace qthost
