/*
 * Holds the helpers that account screens share for covering the view during a request, showing
 * hints, reading replies, checking passwords and returning to the login screen. Most keep no
 * state: the caller owns the cover that loading fills in and loaded hides. BarKeeper is the
 * exception, as it remembers the navigation bar's state between appear and disappear.
 */
#include "shell/AccountSupport.h"

#include "core/ReplyValue.h"
#include "core/request/RequestObject.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "shell/LoginViewController.h"

void AccountSupport::loading(ui::ViewController& screen, std::shared_ptr<ui::View>& cover)
{
    ui::View& root = screen.view();
    if (!cover) {
        cover = std::make_shared<ui::View>();
        cover->setName("coverView");
        cover->setHidden(true);
    }
    // The frame is set on each call, so a kept cover follows a view whose size has changed since
    // the last request.
    cover->setFrame(root.bounds());
    if (cover->superview() != &root) root.addSubview(cover);
    root.bringSubviewToFront(cover.get());
    cover->setHidden(false);
    ui::ProgressHUD::show(cover.get());
}

void AccountSupport::loaded(const std::shared_ptr<ui::View>& cover)
{
    if (!cover) return;
    // Hides every HUD visible on the cover, so one loaded ends several loading calls.
    for (auto* hud : ui::ProgressHUD::visibleHUDs(cover.get())) hud->hide(false);
    cover->setHidden(true);
}

void AccountSupport::hint(const std::string& message, double seconds)
{
    ui::AlertView::showTimed(message, seconds, 0);
}

std::string AccountSupport::replyText(const RequestObject& reply, const std::string& key)
{
    const nlohmann::json* object = reply.json();
    if (!object || !object->is_object()) return {};
    return ReplyValue::text(*object, key);
}

std::optional<std::string> AccountSupport::quoteRefusal(const std::string& password)
{
    // The single quote is checked first, so a password with both kinds gets the message about that
    // one.
    if (password.find('\'') != std::string::npos) return std::string("密码中不能含有'");
    if (password.find('"') != std::string::npos) return std::string("密码中不能含有\"");
    return std::nullopt;
}

bool AccountSupport::popToLogin(ui::NavigationController& navigation) { return popTo<LoginViewController>(navigation); }

void AccountSupport::popToLoginOrReplaceTop(ui::NavigationController& navigation)
{
    // Popping keeps the login screen already in the stack. Only when there is none does a new one
    // take the top place, and the screens below it stay.
    if (!popToLogin(navigation)) navigation.replaceTopViewController(std::make_shared<LoginViewController>(), true);
}

void AccountSupport::startOverAtLogin(ui::NavigationController& navigation)
{
    navigation.setViewControllers({std::make_shared<LoginViewController>()}, true);
}

void AccountSupport::BarKeeper::appear(ui::ViewController& screen, bool barShown)
{
    auto* navigation = screen.navigationController();
    if (!navigation) return;
    // The state is saved before it is changed. Calls must alternate with disappear: a second
    // appear in a row would save this screen's own setting and lose the one to restore.
    wasHidden_ = navigation->isNavigationBarHidden();
    navigation->setNavigationBarHidden(!barShown);
}

void AccountSupport::BarKeeper::disappear(ui::ViewController& screen)
{
    auto* navigation = screen.navigationController();
    // Restores nothing if appear saved nothing, for instance because there was no navigation
    // controller. If the bar was hidden before, wasHidden_ is true and the bar is hidden again.
    if (navigation && wasHidden_) navigation->setNavigationBarHidden(*wasHidden_);
    wasHidden_.reset();
}
