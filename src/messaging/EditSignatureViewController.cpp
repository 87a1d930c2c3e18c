/*
 * Runs the mood signature editor, from typing through publishing to leaving. Text changes feed the
 * counter, publishAction lets SignatureRules decide whether a request goes out, and the reply
 * comes back through the request delegate methods. mySigntureString_ is the baseline against which
 * both publishing and leaving compare the current text, and isPublished_ tells backAction to skip
 * its question. The placeholder is real text in the view, so it is recognised by comparison and
 * swapped out when editing begins and ends.
 */
#include "messaging/EditSignatureViewController.h"

#include "core/BackButton.h"
#include "core/HexColor.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/SignatureRules.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewAnimator.h"

namespace {

constexpr double kTextHeight = 120;
constexpr double kLeaveDelay = 0.3;
const ui::Color kPlaceholderColour = ui::Color::rgb(170, 170, 170);

} // namespace

// Starting from the placeholder makes the editor count as empty until setMySigntureString supplies
// a text.
EditSignatureViewController::EditSignatureViewController(std::string layoutName)
    : BFBaseViewController(std::move(layoutName)), mySigntureString_(SignatureRules::kPlaceholder)
{
    setTitle("心情吐槽");
    // A raw pointer is captured because shared_from_this cannot be used in a constructor: no
    // shared_ptr owns the object yet.
    ui::ViewController* screen = this;
    BackButton::install(*this, [screen](ui::BarButtonItem&) {
        static_cast<EditSignatureViewController*>(screen)->backAction();
    });
}

// Works only while a shared_ptr owns the screen, so it must not be called from the constructor.
std::shared_ptr<EditSignatureViewController> EditSignatureViewController::self()
{
    return std::static_pointer_cast<EditSignatureViewController>(shared_from_this());
}

// Size times scale gives pixels: 320 by 480 at scale 2 is 640 by 960. The match is exact and for
// portrait, so 960 by 640 does not count.
bool EditSignatureViewController::isSmallScreen()
{
    const ui::Device& device = ui::Device::current();
    return device.screenSize().width * device.scale() == 640 && device.screenSize().height * device.scale() == 960;
}

void EditSignatureViewController::loadView()
{
    ui::ViewController* screen = this;
    const ui::Size size = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, size.width, size.height});
    root->setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    signatureTextView_ = std::make_shared<ui::TextView>(ui::Rect{16, kTop, size.width - 32, kTextHeight});
    signatureTextView_->layer().cornerRadius = 8;
    signatureTextView_->setClipsToBounds(true);
    signatureTextView_->font = ui::Font::system(16);
    signatureTextView_->setName("signatureTextView");
    // The counter and the button are placed from the text view's resting position: the counter at
    // 60 + 120 + 6 = 186, the button at 60 + 120 + 40 = 220. moveText shifts the text view alone,
    // so these two stay put.
    alertStringLable_ = std::make_shared<ui::Label>(ui::Rect{size.width - 76, kTop + kTextHeight + 6, 60, 20});
    alertStringLable_->setTextAlignment(ui::TextAlignment::Right);
    alertStringLable_->setFont(ui::Font::system(14));
    alertStringLable_->setName("alertStringLable");
    pulishButton_ = std::make_shared<ui::Button>(ui::Rect{16, kTop + kTextHeight + 40, size.width - 32, 40});
    pulishButton_->setTitle("发表");
    pulishButton_->setTitleColor(ui::Color::whiteColor());
    pulishButton_->setBackgroundColor(ui::Color::rgb(38, 50, 72));
    pulishButton_->layer().cornerRadius = 6;
    pulishButton_->addTarget([screen](ui::Control&) { static_cast<EditSignatureViewController*>(screen)->publishAction(); },
                             ui::TouchUpInside);
    root->addSubview(signatureTextView_);
    root->addSubview(alertStringLable_);
    root->addSubview(pulishButton_);
    // A tap on the background ends editing, since the text view has to give up focus some way
    // other than the newline key.
    root->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([screen](ui::GestureRecognizer&) {
        static_cast<EditSignatureViewController*>(screen)->signatureTextView_->resignFirstResponder();
    }));
    setView(root);
}

void EditSignatureViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    // Registration is paired with the removal in viewWillDisappear, so request results are
    // delivered here just between the two.
    RequestManager::sharedRequestManager()->addDelegate(self());
    signatureTextView_->setDelegate(self());
    const bool placeholder = mySigntureString_ == SignatureRules::kPlaceholder;
    signatureTextView_->textColor = placeholder ? kPlaceholderColour : ui::Color::black();
    isPublished_ = false;
    // The text is refilled from the baseline at each appearance, which replaces anything typed
    // before and not stored in mySigntureString_.
    signatureTextView_->setText(mySigntureString_);
    alertStringLable_->setTextColor(ui::Color::black());
    // The placeholder must not use up characters, so the full limit is shown for it instead of a
    // count of its text.
    alertStringLable_->setText(std::to_string(placeholder ? SignatureRules::kLimit : SignatureRules::charactersLeft(mySigntureString_)));
}

void EditSignatureViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

// ---- editing

bool EditSignatureViewController::textViewShouldBeginEditing(ui::TextView& view)
{
    // The placeholder is removed before typing starts; otherwise new characters would be added to
    // it.
    if (view.text() == SignatureRules::kPlaceholder) {
        view.setText({});
        view.textColor = ui::Color::black();
    }
    if (isSmallScreen()) moveText(kEditingTop);
    return true;
}

void EditSignatureViewController::textViewDidEndEditing(ui::TextView& view)
{
    if (view.text().empty()) {
        view.setText(SignatureRules::kPlaceholder);
        view.textColor = kPlaceholderColour;
    }
    if (isSmallScreen()) moveText(kTop);
}

bool EditSignatureViewController::textViewShouldChangeText(ui::TextView& view, ui::TextRange, const std::string& text)
{
    // A lone newline works as a done key and drops focus; whether it also enters the text is up to
    // acceptsChange.
    if (text == "\n") view.resignFirstResponder();
    return SignatureRules::acceptsChange(view.text(), text);
}

void EditSignatureViewController::textViewDidChange(ui::TextView&) { showCounter(); }

void EditSignatureViewController::showCounter()
{
    const std::string& text = signatureTextView_->text();
    // Reaching the limit exactly is still allowed: 47 characters stay black, 48 turn the counter
    // red.
    isOverflow_ = SignatureRules::length(text) > SignatureRules::kLimit;
    alertStringLable_->setTextColor(isOverflow_ ? ui::Color::rgb(255, 0, 0) : ui::Color::black());
    alertStringLable_->setText(std::to_string(SignatureRules::charactersLeft(text)));
}

void EditSignatureViewController::moveText(double top)
{
    // The target is recorded at once, while the frame takes 0.2 seconds to get there. The
    // animation captures the text view itself, so it does not depend on the screen staying alive.
    topConstraintHeight_ = top;
    auto text = signatureTextView_;
    ui::ViewAnimator::shared().animate(0.2, [text, top] {
        ui::Rect frame = text->frame();
        frame.origin.y = top;
        text->setFrame(frame);
    });
}

// ---- publishing and leaving

void EditSignatureViewController::publishAction()
{
    const std::string text = signatureTextView_->text();
    switch (SignatureRules::publishing(text, mySigntureString_)) {
    case SignatureRules::Publish::Overflow: closingAlert("超出字数限制"); return;
    case SignatureRules::Publish::Unchanged:
        // Nothing is sent for an unchanged text; marking it published lets backAction leave
        // without asking.
        isPublished_ = true;
        backAction();
        return;
    case SignatureRules::Publish::Empty: closingAlert("请输入吐槽内容！"); return;
    case SignatureRules::Publish::Emoji: closingAlert("吐槽失败，试试纯文字？？"); return;
    // Sending ends the method here: the screen stays open until one of the two request callbacks
    // reports the outcome.
    case SignatureRules::Publish::Send: RequestManager::sharedRequestManager()->moodSpitWithMoodContent(text); return;
    }
}

void EditSignatureViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // The delegate also hears of other request types, which must not close this screen or raise
    // its alerts.
    if (type != kRequestTypeMoodSpit) return;
    const nlohmann::json* reply = result.json();
    if (reply && reply->is_object() && fnd::JsonInput::integer(*reply, "result") == 1) {
        // The flag has to be set before backAction, because the text still differs from
        // mySigntureString_ and would otherwise bring up the unsaved question.
        isPublished_ = true;
        ui::Hint::show("吐槽成功");
        backAction();
        return;
    }
    isPublished_ = false;
    // A refusal by the server uses tag 0, so closing the alert keeps the user in the editor with
    // the text, unlike the request failure below.
    closingAlert("吐槽失败");
}

void EditSignatureViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeMoodSpit) return; // another screen's request
    isPublished_ = false;
    // The failure tag attaches this screen as the alert's delegate, so closing the alert also
    // leaves the screen.
    closingAlert("吐槽失败", kFailureTag);
}

void EditSignatureViewController::closingAlert(const std::string& message, int tag)
{
    // Tag 0 passes an empty delegate, so the button merely closes the alert; any other tag routes
    // the press to alertClickedButton.
    ScreenHelpers::showAlert("", message, "关闭", {}, tag, tag ? std::weak_ptr<ui::AlertViewDelegate>(self()) : std::weak_ptr<ui::AlertViewDelegate>());
}

void EditSignatureViewController::backAction()
{
    // Focus goes first because textViewDidEndEditing puts the placeholder back into an emptied
    // view. If the baseline is the placeholder too, the comparison then finds no change and no
    // question is asked.
    signatureTextView_->resignFirstResponder();
    if (!isPublished_ && signatureTextView_->text() != mySigntureString_) {
        ScreenHelpers::showAlert("温馨提示", "你修改的吐槽还木有保存，是否退出？", "确定", {"取消"}, kLeaveTag, self());
        return;
    }
    leave();
}

void EditSignatureViewController::alertClickedButton(ui::AlertView&, int index)
{
    // The tag is not examined, since button 0 means leaving in both alerts that have this
    // delegate; the cancel button has another index and keeps the editor open.
    if (index == 0) leave();
}

void EditSignatureViewController::leave()
{
    // The weak pointer lets the screen be destroyed during the 0.3 second wait, and the navigation
    // controller is checked because the screen may have left its stack by then.
    std::weak_ptr<EditSignatureViewController> weak = self();
    fnd::Timer::schedule(fnd::seconds(kLeaveDelay), false, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto* navigation = screen->navigationController()) navigation->popViewController(true);
    });
}
