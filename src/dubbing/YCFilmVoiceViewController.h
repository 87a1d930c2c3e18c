/*
 * Declares the menu screen, which is both data source and delegate of its own table. The views
 * exist only once the view has loaded, and the rows only after viewDidLoad.
 */
#pragma once

#include "dubbing/YCTitleHeadView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

// The gallery's menu: three rows (the hottest, the newest and the best works), each opening its list.
class YCFilmVoiceViewController : public ui::ViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
public:
    explicit YCFilmVoiceViewController(std::string layoutName = "YCFilmVoiceViewController");

    // Calling view() first makes sure loadView has run, because tableView_ is null until then.
    ui::TableView& tableView() { return view(), *tableView_; }
    // Does not load the view, so the list is empty if asked for earlier.
    const std::vector<std::string>& imageListArray() const { return imageListArray_; }

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(imageListArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView&, ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    // Picture names in row order; their number is the table's row count.
    std::vector<std::string> imageListArray_;
    std::shared_ptr<YCTitleHeadView> titleHeadView_;
    std::shared_ptr<ui::TableView> tableView_;
};
