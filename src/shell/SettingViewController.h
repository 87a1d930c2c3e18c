#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/evkit/MyPickViewDelegate.h"
#include "shell/AccountSupport.h"
#include "shell/SettingsScreen.h"

#include <memory>
#include <string>

class TextFieldAlertView;
namespace ui {
class ProgressHUD;
class Switch;
class TableView;
} // namespace ui

// The settings screen: password change, study reminder, sound, cache, share, about, help and feedback,
// disclaimer and log-out, with a footer naming the pupil, the version and the service address. The side menu
// names its layout ("SettingViewController" or "SettingViewController_iPad"). It hears the request manager
// only while shown.
class SettingViewController : public SettingsScreen,
                              public RequestManagerDelegate,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate,
                              public ui::ActionSheetDelegate,
                              public MyPickViewDelegate {
public:
    static constexpr int kLogoutAlertTag = 1;
    static constexpr int kBindTelephoneAlertTag = 2;
    static constexpr const char* kCellIdentifier = "CellIdentifier";
    static constexpr const char* kFooterFormat = "%@\n版本号: %@\n客服邮箱: %@\n";

    SettingViewController();
    explicit SettingViewController(std::string layoutName);
    ~SettingViewController() override;

    ui::TableView& tableView();
    ui::View* coverView() const { return coverView_.get(); }
    ui::ProgressHUD* hud() const { return hud_.get(); }
    bool isRequestBindTelephone() const { return isRequestBindTelephone_; }

    // The word-media cache size, "%.1f%@" in B, KB, MB or GB.
    static std::string cacheSizeText(std::int64_t bytes);
    std::string cacheSize() const;
    // The footer's text for the current account.
    static std::string footerText();

    void backAction();
    void switchAction(ui::Switch& sender);
    void remindSwitchAction(ui::Switch& sender);
    void shareAction();
    void aboutUsAction();
    void helpAction();
    void disclaimerAction();
    void logoutAction();
    void clearCacheAction();
    // Binding a telephone number by a typed number (request 23); no row leads here.
    void bindTelephoneAction();

    // MyPickViewDelegate
    void didSelectValue(const std::string& time) override;
    // Table
    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForFooter(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> viewForFooter(ui::TableView&, int section) override;
    std::optional<ui::IndexPath> willSelectRow(ui::TableView&, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    // Alerts and sheets
    void alertClickedButton(ui::AlertView& alert, int index) override;
    void alertWillPresent(ui::AlertView& alert) override;
    void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;
    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<SettingViewController> self();
    void changePasswordAction();
    void showTimePicker();
    void parentPhoneLookedUp(const RequestObject& result);
    void logOut();
    void bindTelephone(const std::string& number);
    std::shared_ptr<ui::Switch> makeSwitch(bool on, void (SettingViewController::*action)(ui::Switch&));

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::ProgressHUD> hud_;
    bool isRequestBindTelephone_ = false;
    AccountSupport::BarKeeper bar_;
};
