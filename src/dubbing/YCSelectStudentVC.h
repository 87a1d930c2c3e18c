/*
 * Keeps a list of students and the chosen part of it as two JSON arrays, next to a flag for
 * choosing everybody. The controller acts as the table's data source and delegate and as the
 * receiver of request results and routed events, so those paths meet in the same state. Its widget
 * pointers start null, and the public widget accessors therefore go through view() before they
 * dereference one.
 */
#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCNullView.h"
#include "dubbing/YCTitleHeadView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>

// The classmate picker of the school share (request 88): a row "全部同学" choosing everybody, one row per
// classmate, and the confirm button "确定(chosen/all)", which posts "YCSchoolShareVC" with the selection.
class YCSelectStudentVC : public ui::ViewController,
                          public RequestManagerDelegate,
                          public ui::TableViewDataSource,
                          public ui::TableViewDelegate {
public:
    // The notification the confirm button posts, heard by the school share.
    static constexpr const char* kSelectionNotification = "YCSchoolShareVC";

    YCSelectStudentVC();

    // Only stores the array: the everybody flag, the rows and the confirm title are left as they
    // were, so a caller can hand over a selection before the widgets exist.
    void setSelectStudentsArray(nlohmann::json selection) { selectStudentsArray_ = std::move(selection); }
    const nlohmann::json& selectStudentsArray() const { return selectStudentsArray_; }
    const nlohmann::json& studentsArray() const { return studentsArray_; }
    bool selectAll() const { return selectAll_; }
    // The comma operator runs view() first and drops its result; dereferencing the pointer without
    // that call would hit null on a controller whose view was not loaded yet.
    ui::Button& selectAllBtn() { return view(), *selectAllBtn_; }
    ui::TableView& tableView() { return view(), *tableView_; }
    YCTitleHeadView& headerView() { return view(), *headerView_; }
    YCNullView& nullView() { return view(), *nullView_; }

    void selectAllBtn_Pressed();

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<YCSelectStudentVC> self();
    void request();
    void updateSureTitle();
    bool isChosen(const nlohmann::json& student) const;

    // Starts as an empty array, since a default json is null and would fail an is_array test.
    nlohmann::json studentsArray_ = nlohmann::json::array();
    nlohmann::json selectStudentsArray_ = nlohmann::json::array();
    bool selectAll_ = false;
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<YCNullView> nullView_;
    std::shared_ptr<ui::Button> selectAllBtn_;
    std::shared_ptr<ui::ProgressHUD> hud_;
};
