#pragma once

#include "core/request/RequestManagerDelegate.h"
#include "messaging/BFBaseViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class TextView;
} // namespace ui

// The mood signature editor: the text within 47 characters with a counter of what is left, the placeholder
// "请编辑你的吐槽" in light grey while the text is empty, publishing with request 61 ("吐槽成功", or the
// alerts of SignatureRules' refusals and of a failure), and leaving with a question when a change is not
// published. On a 640×960 screen the text moves up while it is edited.
class EditSignatureViewController : public BFBaseViewController,
                                    public ui::TextViewDelegate,
                                    public ui::AlertViewDelegate,
                                    public RequestManagerDelegate {
public:
    static constexpr double kTop = 60, kEditingTop = 25;
    static constexpr int kLeaveTag = 1, kFailureTag = 2;

    explicit EditSignatureViewController(std::string layoutName);

    void setMySigntureString(std::string signature) { mySigntureString_ = std::move(signature); }
    const std::string& mySigntureString() const { return mySigntureString_; }
    bool isOverflow() const { return isOverflow_; }
    bool isPublished() const { return isPublished_; }
    ui::TextView& signatureTextView() { return view(), *signatureTextView_; }
    ui::Label& alertStringLable() { return view(), *alertStringLable_; }
    ui::Button& pulishButton() { return view(), *pulishButton_; }
    // The text area's distance from the top.
    double topConstraintHeight() const { return topConstraintHeight_; }

    void publishAction();
    void backAction();

    // Text view
    bool textViewShouldBeginEditing(ui::TextView& view) override;
    void textViewDidEndEditing(ui::TextView& view) override;
    bool textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text) override;
    void textViewDidChange(ui::TextView& view) override;
    // Alerts: the first button of the leave question and of a failed request leaves.
    void alertClickedButton(ui::AlertView& alert, int index) override;
    // Requests
    void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) override;
    void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    std::shared_ptr<EditSignatureViewController> self();
    void showCounter();
    void moveText(double top);
    void leave();
    void closingAlert(const std::string& message, int tag = 0);
    static bool isSmallScreen();

    std::string mySigntureString_;
    bool isOverflow_ = false;
    bool isPublished_ = false;
    double topConstraintHeight_ = kTop;
    std::shared_ptr<ui::TextView> signatureTextView_;
    std::shared_ptr<ui::Label> alertStringLable_;
    std::shared_ptr<ui::Button> pulishButton_;
};
