#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "shell/AccountSupport.h"

#include <array>
#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Button;
class TableView;
class TextField;
} // namespace ui
class PictureTitleBar;

// The quick-registration form: phone number, user name and a password typed twice, checked on the device and
// sent to the registration school (request 59). A new account becomes the current one and the success page
// takes the form's place.
class RegisterViewController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::GestureRecognizerDelegate {
public:
    enum Tag { kPhoneTag = 203, kUserNameTag = 204, kPasswordTag = 205, kConfirmTag = 206 };
    static constexpr double kPopupSeconds = 1.5;

    RegisterViewController();
    ~RegisterViewController() override;

    ui::TableView& tableView();
    ui::Button& registerBtn();
    PictureTitleBar& titleBar();
    ui::ActivityIndicatorView& activityIndicator();
    // The field of a tag, once its row was built.
    ui::TextField* fieldWithTag(int tag) const;

    // The first failing check of the submit, as (message, tag), or nothing when all pass.
    struct Refusal {
        std::string message;
        int tag;
    };
    static std::optional<Refusal> check(const std::string& phone, const std::string& userName,
                                        const std::string& password, const std::string& confirm);

    void registerBtnClick();
    void backButtonClick();
    void hideKeyboard();

    // Table
    int numberOfSections(ui::TableView&) override { return 4; }
    int numberOfRows(ui::TableView&, int) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override;
    std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;
    // Text fields
    bool textFieldShouldBeginEditing(ui::TextField& field) override;
    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidChange(ui::TextField& field);
    // Requests
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<RegisterViewController> self();
    std::string valueOf(int tag) const;
    std::shared_ptr<ui::TextField> makeField(int tag);
    void scrollTableView(double offset);
    void popup(const std::string& message, int tag);
    void popupClosed(int tag);
    void redirectToHome(std::int64_t studentId);

    // The four fields, made once; a row's cell is built anew each time the table asks and takes its field.
    std::array<std::shared_ptr<ui::TextField>, 4> fields_;
    std::shared_ptr<PictureTitleBar> titleBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> registerBtn_;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    AccountSupport::BarKeeper bar_;
};
