/*
 * Gives a messaging screen its grey page, its navigation bar, a network probe, the offline view
 * and the HUD. Each appearance and each departure moves a counter, and a probe's answer counts
 * only while the counter still has the value it had at the asking. An unreachable host leads to
 * didConnectionStateChanged, where a subclass may lay the offline view; reloadWhenReachable takes
 * that view down once the host answers. The helpers that add or place views size them from the
 * page's bounds, so call them once the view is loaded.
 */
#include "messaging/BFBaseViewController.h"

#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "messaging/ConnectionStateBar.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/NullDataView.h"
#include "messaging/chat/ChatTitleBar.h"
#include "platform/foundation/Configuration.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"

BFBaseViewController::BFBaseViewController(std::string layoutName) : ui::ViewController(std::move(layoutName)) {}

BFBaseViewController::~BFBaseViewController() = default;

std::string BFBaseViewController::plainUserId(const std::string& imUserName)
{
    // Only the first underscore splits: "school_12_7" gives "12_7", and "school_" gives an empty
    // id.
    const auto split = imUserName.find('_');
    return split == std::string::npos ? imUserName : imUserName.substr(split + 1);
}

void BFBaseViewController::loadView()
{
    ui::ViewController::loadView();
    if (!isViewLoaded()) setView(std::make_shared<ui::View>(ui::Device::current().screenBounds()));
}

void BFBaseViewController::viewDidLoad() { view().setBackgroundColor(HexColor::colorWithHexString("#e8e8e8")); }

void BFBaseViewController::viewWillAppear(bool)
{
    // Must move before the probe below, which records the new value. Leaving moves it too, so a
    // probe asked before either event is out of date after it.
    ++appearance_;
    if (ScreenHelpers::isTablet()) navigationItem().setBarStyle(ChatTitleBar::height(), ChatTitleBar::titleFont());
    else navigationItem().setBarStyle(std::nullopt, std::nullopt);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    ui::Application::shared().setStatusBarHidden(prefersStatusBarHidden());
    probe([this](bool reachable) {
        if (!reachable) didConnectionStateChanged();
    });
}

void BFBaseViewController::viewWillDisappear(bool) { ++appearance_; }

void BFBaseViewController::probe(std::function<void(bool)> answer)
{
    // Weak, so that a pending probe does not keep a closed screen alive. shared_from_this needs
    // the screen to be held by a shared_ptr already, which rules out probing from a constructor.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    const std::uint64_t asked = appearance_;
    net::Reachability::probe(fnd::Configuration::shared()->string("servers.probeHost"),
                             [weak, asked, answer = std::move(answer)](bool reachable) {
                                 auto screen = std::static_pointer_cast<BFBaseViewController>(weak.lock());
                                 // Asked at 3, then left (4) and shown again (5): the first answer
                                 // compares 5 with 3 and is dropped, and the newer probe answers
                                 // instead. The locked pointer also keeps the screen alive while
                                 // the answer runs, which is why callers may capture a bare this.
                                 if (!screen || screen->appearance_ != asked || !screen->isVisible()) return;
                                 answer(reachable);
                             });
}

void BFBaseViewController::coverWithNetworkConnectedView(ui::Rect frame)
{
    // A repeated failure keeps the view already up with its first frame; the new frame is ignored.
    if (networkConnectedView_) return;
    networkConnectedView_ = std::make_shared<NetworkConnectedView>(frame);
    networkConnectedView_->setDelegate(std::dynamic_pointer_cast<NetworkConnectedDelegate>(shared_from_this()));
    view().addSubview(networkConnectedView_);
    view().bringSubviewToFront(networkConnectedView_.get());
}

void BFBaseViewController::removeNetworkConnectedView()
{
    if (!networkConnectedView_) return;
    view().sendSubviewToBack(networkConnectedView_.get());
    networkConnectedView_->removeFromSuperview();
    // Clearing the pointer is what lets coverWithNetworkConnectedView lay a new view later.
    networkConnectedView_.reset();
}

void BFBaseViewController::reloadWhenReachable(std::function<void()> reload)
{
    probe([this, reload = std::move(reload)](bool reachable) {
        if (!reachable) {
            // The reload is not kept for later: another try needs another call.
            didConnectionStateChanged();
            return;
        }
        removeNetworkConnectedView();
        reload();
    });
}

void BFBaseViewController::addConnectionStateBar(double top, std::function<void()> relayout)
{
    connectionStateBar_ = ConnectionStateBar::follow(top, view().bounds().size.width);
    connectionStateBar_->setOnChange(relayout);
    view().addSubview(connectionStateBar_);
    // Run once by hand, so the content is placed for the bar's present height and does not wait
    // for its first change.
    relayout();
}

double BFBaseViewController::connectionStateBarHeight() const
{
    return connectionStateBar_ ? connectionStateBar_->visibleHeight() : 0;
}

void BFBaseViewController::placeBelowConnectionStateBar(ui::View& content)
{
    const double top = connectionStateBarHeight();
    const ui::Size page = view().bounds().size;
    // With a page 800 high and a bar of 40, the content starts at 40 and is 760 high.
    content.setFrame({0, top, page.width, page.height - top});
}

std::shared_ptr<ui::TableView> BFBaseViewController::addTableView()
{
    auto table = std::make_shared<ui::TableView>(view().bounds());
    table->setName("tableView");
    table->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    table->setBackgroundColor(ui::Color::clear());
    table->setTableFooterView(std::make_shared<ui::View>());
    view().addSubview(table);
    return table;
}

std::shared_ptr<NullDataView> BFBaseViewController::addNullDataView(std::string text)
{
    auto empty = std::make_shared<NullDataView>(view().bounds(), std::move(text));
    empty->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view().addSubview(empty);
    return empty;
}

void BFBaseViewController::showHud(const std::string& text, ui::View* over)
{
    // Hides the old HUD before its pointer is replaced; otherwise it would stay up with nothing
    // here left to hide it by.
    hideHud();
    hud_ = ui::ProgressHUD::show(over ? over : &view());
    hud_->setLabelText(text);
}

void BFBaseViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}
