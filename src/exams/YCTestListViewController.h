#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "exams/views/YCTitleView.h"

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace ui {
class ProgressHUD;
class SegmentedControl;
class TableView;
} // namespace ui

// The exam books of the timed tests: a segment chooses listening and speaking (exam type "2") or listening
// ("1"), the books of that type come from the school (the list last received for this pupil and type when the
// school cannot be reached), and a tap opens the book's paper list.
class YCTestListViewController : public ui::ViewController,
                                 public RequestManagerDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public YCTitleViewDelegate {
public:
    explicit YCTestListViewController(std::string layoutName);

    // {"examType": "2"} for segment 0, {"examType": "1"} for any other.
    std::map<std::string, std::string> getParameter() const;
    void loadExamBookList(const std::map<std::string, std::string>& parameter);
    void testStyleChange();

    const nlohmann::json& groupList() const { return groupList_; }
    ui::SegmentedControl& segementControl() { return view(), *segment_; }
    ui::TableView& tableView() { return view(), *table_; }

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(groupList_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

    void YCTitleViewBackButtonClick() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void hideHud();

    nlohmann::json groupList_ = nlohmann::json::array();
    std::string examType_;
    std::shared_ptr<YCTitleView> titleView_;
    std::shared_ptr<ui::View> segementView_;
    std::shared_ptr<ui::SegmentedControl> segment_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
