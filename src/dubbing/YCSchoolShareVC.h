/*
 * Declares the sharing screen together with the state that must survive a visit to the picker: the
 * work, the chosen classmates and the typed message. The screen is its own request delegate and
 * text view delegate. Callers set the work first and then show the screen.
 */
#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "dubbing/YCSelectStudentVC.h"
#include "dubbing/YCTitleHeadView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

// Sharing a work with classmates: a short message (no emoji, typing stops at 200 characters), the chosen
// classmates (picked on `YCSelectStudentVC`, which answers by the notification "YCSchoolShareVC") and the
// send button (request 87).
class YCSchoolShareVC : public ui::ViewController, public RequestManagerDelegate, public ui::TextViewDelegate {
public:
    // Taken from the picker, so that the sender and the observer cannot drift apart.
    static constexpr const char* kNotification = YCSelectStudentVC::kSelectionNotification;

    YCSchoolShareVC();
    ~YCSchoolShareVC() override;

    // To be called before the screen appears, because viewWillAppear builds the ready-made message
    // from it.
    void setVoiceModel(const YCVoiceModel& model) { voiceModel_ = model; }
    const nlohmann::json& selectedArray() const { return selectedArray_; }
    // Calling view() first makes the controls exist, as loadView creates them; without it the
    // pointer could still be null. The four accessors share this.
    ui::TextView& commentTextView() { return view(), *commentTextView_; }
    ui::Label& contentLabel() { return view(), *contentLabel_; }
    ui::Button& shareButton() { return view(), *shareButton_; }
    ui::Button& selectButton() { return view(), *selectButton_; }
    // The message's and the chosen names' type: 15 points, the kit's hint type on tablets.
    static double textSize();

    void selectStudentBtn_Pressed();
    void shareBtn_Pressed();
    void hideKeyBoard();

    void routerEvent(const std::string& name, const ui::UserInfo& userInfo) override;
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    // Defined in the source file, which alone needs the layout.
    struct Column;
    std::shared_ptr<YCSchoolShareVC> self();
    void showSelection();

    YCVoiceModel voiceModel_;
    // An array of JSON objects as the picker posted them; "name" is shown and "uid" is sent.
    nlohmann::json selectedArray_ = nlohmann::json::array();
    // The message as it stood when the screen last disappeared; empty before that.
    std::string commet_;
    fnd::ObserverToken observer_{};
    std::shared_ptr<YCTitleHeadView> headerView_;
    std::shared_ptr<ui::TextView> commentTextView_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::View> contentBgView_;
    std::shared_ptr<ui::Button> selectButton_, shareButton_;
};
