#pragma once

#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class ConnectionStateBar;
class NetworkConnectedView;
class NullDataView;
namespace ui {
class ProgressHUD;
class TableView;
class View;
}

// The base of the messaging screens: the grey page ("#e8e8e8"), the navigation bar shown (on a tablet as high,
// and its title in the type, of the chat's own title bar) and the status bar hidden, and a reachability probe of `servers.probeHost` at every appearance. The probe answers on the
// main loop; an answer that arrives after the screen has left (or appeared again) is ignored. When the
// host is unreachable the screen hears `didConnectionStateChanged`, which does nothing here.
//
// The offline pattern, for the screens that have an offline view: their `didConnectionStateChanged` calls
// `coverWithNetworkConnectedView` with the frame of their content, which lays one `NetworkConnectedView`
// over it (never two) with the screen as its delegate; the screen's `reloadButtonClicked` either sends its
// request again or calls `reloadWhenReachable`.
class BFBaseViewController : public ui::ViewController {
public:
    explicit BFBaseViewController(std::string layoutName = {});
    ~BFBaseViewController() override;

    virtual void didConnectionStateChanged() {}
    bool prefersStatusBarHidden() const { return true; }

    // The offline view while it is shown.
    NetworkConnectedView* networkConnectedView() const { return networkConnectedView_.get(); }
    // The IM connection bar, for the screens that have one.
    ConnectionStateBar* connectionStateBar() const { return connectionStateBar_.get(); }

    // The plain user id of an IM user name: the part after the first "_" (the whole name without one).
    static std::string plainUserId(const std::string& imUserName);

protected:
    // The registered layout of the screen, else a page of the screen's size for the subclass to fill.
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Probes `servers.probeHost`; `answer` runs on the main loop while this screen is still in the appearance
    // that asked.
    void probe(std::function<void(bool reachable)> answer);
    // Lays the offline view over `frame` and brings it to the front, once; the screen is its delegate when
    // it is a NetworkConnectedDelegate.
    void coverWithNetworkConnectedView(ui::Rect frame);
    void removeNetworkConnectedView();
    // The reload button's probe: reachable, the offline view goes and `reload` runs; unreachable,
    // `didConnectionStateChanged` (the view stays).
    void reloadWhenReachable(std::function<void()> reload);

    // The IM connection bar across the page at `top` (under the navigation bar); `relayout` runs whenever it
    // shows or hides, so the content below can make room for it.
    void addConnectionStateBar(double top, std::function<void()> relayout);
    // The height the connection bar takes now (0 while hidden or absent).
    double connectionStateBarHeight() const;
    // Places `content` over the whole page below the connection bar.
    void placeBelowConnectionStateBar(ui::View& content);

    // The people screens' page: a table over all of it, without separators, and the empty-list view with
    // `text` above it (hidden); both follow the page's size.
    std::shared_ptr<ui::TableView> addTableView();
    std::shared_ptr<NullDataView> addNullDataView(std::string text);

    // One progress HUD with `text` over `over` (the page when null), replacing the one shown before.
    void showHud(const std::string& text, ui::View* over = nullptr);
    void hideHud();

private:
    std::shared_ptr<NetworkConnectedView> networkConnectedView_;
    std::shared_ptr<ConnectionStateBar> connectionStateBar_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    std::uint64_t appearance_ = 0;
};
