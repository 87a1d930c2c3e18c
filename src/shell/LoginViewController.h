#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "core/request/RequestSchool.h"
#include "platform/foundation/ArchiveValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "shell/LoginChoice.h"
#include "shell/LoginPickViewDelegate.h"
#include "shell/LoginSchoolLists.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class LoginNameList;
class LoginPickView;
class Student;
namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class TextField;
} // namespace ui

// The login screen. The pupil finds the school in a four-level directory (province, city, district,
// school; the pseudo-province "Parlora" offers five fixed schools without asking the central server),
// types a user name and a password and logs in to that school's server; or looks up the parent phone
// for a password reset, registers, or enters as the guest. The login and the lookup go to the chosen
// school for that request only: the current account in AppInfo changes only when a login succeeds,
// and then as a whole.
class LoginViewController : public ui::ViewController,
                            public RequestManagerDelegate,
                            public LoginPickViewDelegate,
                            public ui::TextFieldDelegate {
public:
    // Button tags.
    enum Tag { kRegister = 1, kLogin = 2, kProvince = 3, kCity = 4, kSchool = 5, kAutoLogin = 6, kDistrict = 7,
               kForgotPassword = 10 };
    // Picker levels (tableViewType_).
    enum Level { kProvinceLevel = 0, kCityLevel = 1, kSchoolLevel = 2, kDistrictLevel = 3 };
    static constexpr double kPopupSeconds = 1.5;
    static constexpr double kPickerDelaySeconds = 1.0;
    static constexpr double kKeyboardShift = -110;
    static constexpr const char* kChoiceKey = LoginChoice::kKey;
    // The login reply's result when the school knows no pupil of the name typed.
    static constexpr std::int64_t kNoSuchUser = -1;
    static constexpr const char* kCheckedImage = "autochecked.png";

    LoginViewController();
    ~LoginViewController() override;

    void buttonAction(ui::View* sender);
    void touristLogin();
    void resignFirstResponderAction();
    void reinstallViews();

    // What the screen holds, for the screens around it and for tests.
    ui::TextField& userField() { return view(), *userField_; }
    ui::TextField& pwdField() { return view(), *pwdField_; }
    ui::Button& levelButton(Level level);
    ui::Label& levelLabel(Level level);
    ui::Button& loginButton() { return view(), *loginButton_; }
    ui::TableView& userNameTableView();
    const std::shared_ptr<LoginPickView>& pickView() const { return pickView_; }
    int tableViewType() const { return tableViewType_; }
    int levelIndex(Level level) const;
    const std::vector<std::string>& cities() const { return lists_.cities(); }
    const std::vector<std::string>& districts() const { return lists_.districts(); }
    const std::vector<std::string>& schools() const { return lists_.schools(); }
    const std::optional<std::vector<std::string>>& userNames() const;

    // LoginPickViewDelegate
    void toobarDonBtnHaveClick(LoginPickView& view, const std::optional<Choice>& resultString) override;
    // RequestManagerDelegate
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    // Text fields
    void textFieldDidBeginEditing(ui::TextField& field) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    struct LevelViews {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> label;
        int index = -1;
    };

    std::shared_ptr<LoginViewController> self();
    std::string title(Level level) const;
    bool isPseudoProvince() const;
    void setLevelTitle(Level level, const std::string& title);
    void showPlaceholder(Level level, bool shown);
    void setLevelButtonsEnabled(bool enabled);
    void startEmpty();
    void restoreChoice(const LoginChoice& choice);
    void hideRememberedNames();

    // Directory
    void openProvince();
    void openCity();
    void openDistrict();
    void openSchool();
    // Opens the picker of a level once the levels chosen before it are there; else names the first missing one.
    void openLevel(Level level);
    void pick();
    void resetLevels();
    void chooseProvince(int row);
    void chooseCity(int row);
    void chooseDistrict(int row);
    void chooseSchool(int row);

    // Popups
    void arlertWithPopupMessage(const std::string& message, int tag);
    void dimissAlert(int tag);
    void pickAfterDelay(int level);

    // Login, lookup, guest
    void login();
    void forgottenPassword();
    std::optional<RequestSchool> chosenSchool() const;
    bool levelMissing(Level level, bool eitherEmpty) const;
    void loginReplied(const std::shared_ptr<Student>& reply);
    void loginRefused(const Student& reply);
    void rememberTry(bool withName);
    void lookupReplied(const nlohmann::json& reply);
    void lookupFailed(const nlohmann::json& reply);
    void saveChoice();
    void toggleAutoLogin();
    void refreshCheckBox();
    void showProgress();
    void hideProgress();

    void keyboardShown();
    void keyboardHidden();

    std::shared_ptr<ui::TextField> userField_, pwdField_;
    LevelViews levels_[4];
    std::shared_ptr<ui::Button> loginButton_;
    std::shared_ptr<ui::ImageView> userBackgroudImg_;
    std::shared_ptr<LoginNameList> nameList_;
    std::shared_ptr<LoginPickView> pickView_;

    LoginSchoolLists lists_;
    int tableViewType_ = kProvinceLevel;

    std::shared_ptr<Student> userInfo_;
    std::optional<RequestSchool> requestSchool_; // the school of the login or lookup in flight
    std::vector<fnd::ObserverToken> observers_;
};
