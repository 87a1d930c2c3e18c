#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "platform/foundation/ObserverToken.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class TextField;
class TextView;
} // namespace ui

// Sends a short feedback text with a mobile number (request 41). What was typed and not sent stays on the device
// as the signed-in user's unsent input ("phoneNumber" and "feedback", each keyed by the user id) and comes back
// the next time. The outcome shows in an overlay that a tap or three seconds close.
class FeedbackViewController : public ui::ViewController,
                               public RequestManagerDelegate,
                               public ui::TextFieldDelegate,
                               public ui::TextViewDelegate,
                               public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kHint = "输入反馈内容，不超过300字";
    static constexpr std::size_t kTextLimit = 300;
    static constexpr double kOverlaySeconds = 3;

    FeedbackViewController();
    ~FeedbackViewController() override;

    ui::TextField& textFild();
    ui::TextView& textView();
    ui::Label& label();
    ui::Button& submitBtn();
    ui::View* cover() const { return cover_.get(); }
    ui::View* finishView() const { return finishView_.get(); }
    const std::string& strUserId() const { return strUserId_; }

    static bool isValidPhone(const std::string& phone);
    static bool isValidNumber(const std::string& text);

    void submitBtnAction();
    void backBtnAction();
    void hideKeyboard();
    void moveOut();

    bool textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range, const std::string& text) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView&) override;
    // Taps on the inputs and buttons reach them; a tap anywhere else ends editing.
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;

    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    std::shared_ptr<FeedbackViewController> self();
    void restoreUnsentInput();
    void saveUnsentInput();
    void showOverlay(const std::string& image, const std::string& text);
    void keyboardShow(const nlohmann::json& info);
    void keyboardHide(const nlohmann::json& info);

    std::string strUserId_;
    std::shared_ptr<ui::TextField> textFild_;
    std::shared_ptr<ui::TextView> textView_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Button> submitBtn_;
    std::shared_ptr<ui::View> cover_;
    std::shared_ptr<ui::View> finishView_;
    fnd::RunLoop::TaskId overlayTimer_ = 0;
    std::vector<fnd::ObserverToken> observers_;
};
