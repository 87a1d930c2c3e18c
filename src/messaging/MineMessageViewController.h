#pragma once

#include "messaging/BFBaseViewController.h"
#include "messaging/NetworkConnectedDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/services/ImClientListener.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/evkit/EVTableExtendLoadViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

class EVTableExtendLoadView;
class NullDataView;
namespace ui {
class TableView;
}

// The pupil's conversations, newest first (ConversationRows: read notices purged, conversations with
// notices left out): partner, preview, time and unread badge. A row opens the chat; a swipe deletes the
// conversation with its messages; a pull down refreshes. The list follows the IM client's unread and offline
// events while it is shown.
class MineMessageViewController : public BFBaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public svc::ImClientListener,
                                  public EVTableExtendLoadViewDelegate,
                                  public NetworkConnectedDelegate {
public:
    explicit MineMessageViewController(std::string layoutName = "MineMessageViewController");
    ~MineMessageViewController() override;

    const std::vector<svc::ImConversation>& dataSource() const { return dataSource_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    EVTableExtendLoadView& refreshHeader() { return view(), *refreshHeader_; }

    void refreshDataSource();
    void headerRereshing();
    void backAction();

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    void commitEditing(ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath path) override;
    std::string titleForDeleteConfirmationButton(ui::TableView&, ui::IndexPath) override { return "删除"; }
    void scrollViewDidScroll(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool) override;

    void didUnreadMessagesCountChanged() override { refreshDataSource(); }
    void willReceiveOfflineMessages() override;
    void didFinishedReceiveOfflineMessages() override;

    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) override { headerRereshing(); }
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return refreshing_; }

    // The offline view (the IM connection state has an overload of the same name, which this screen ignores).
    void didConnectionStateChanged() override;
    using svc::ImClientListener::didConnectionStateChanged;
    void reloadButtonClicked() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<MineMessageViewController> self();
    std::string pupilUserName() const;
    void showNullView();

    std::vector<svc::ImConversation> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<NullDataView> nullDataView_;
    std::shared_ptr<EVTableExtendLoadView> refreshHeader_;
    // The friends cache written anew names the partners of the rows shown, whenever it comes.
    fnd::ObserverToken friendsChanged_{};
    bool refreshing_ = false;
};
