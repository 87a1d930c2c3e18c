/*
 * Checks and sends feedback, and keeps the unsent inputs per user in the user defaults. loadView
 * builds the controls, viewDidLoad wires them and fills in the stored inputs, and the screen is a
 * request delegate from viewWillAppear to viewWillDisappear. submitBtnAction validates the fields
 * and hands them to RequestManager; the outcome comes back through one of the two requestType
 * methods, which shows the overlay and stores the fields as they then stand. The overlay has one
 * pair of views and one timer, which moveOut ends together.
 */
#include "shell/FeedbackViewController.h"

#include "core/AppInfo.h"
#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"
#include "shell/AccountSupport.h"

#include <algorithm>

namespace {

constexpr const char* kPhoneKey = "phoneNumber";
constexpr const char* kFeedbackKey = "feedback";

// A user without an entry gets an empty string, which restoreUnsentInput treats the same as a
// stored empty input.
std::string storedInput(const char* key, const std::string& user)
{
    const fnd::ArchiveDictionary entries = fnd::UserDefaults::standard()->value(key).asDictionary();
    const auto found = entries.find(user);
    return found == entries.end() ? std::string() : found->second.toString();
}

// Only this user's entry changes; the other users' unsent inputs stay.
void storeInput(const char* key, const std::string& user, const std::string& text)
{
    auto defaults = fnd::UserDefaults::standard();
    fnd::ArchiveDictionary entries = defaults->value(key).asDictionary();
    entries[user] = text;
    defaults->setValue(key, entries);
}

// An empty string passes too, because find_first_not_of then finds nothing. Deletions in the phone
// field depend on this, as they arrive with empty replacement text.
bool onlyDigitsOrNewline(const std::string& text)
{
    return text.find_first_not_of("0123456789\n") == std::string::npos;
}

// For "  a b\t" the first kept index is 2 and the last is 4, so three characters, "a b", remain.
// Newlines are not trimmed.
std::string trimmedOfSpacesAndTabs(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Text of blanks alone has no first kept character; returning here keeps npos from reaching
    // substr, which would throw.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A missing or non-numeric value counts as 0, so a keyboard notification without a duration gives
// an animation of zero length.
double jsonNumber(const nlohmann::json& info, const char* key)
{
    const auto found = info.find(key);
    return found != info.end() && found->is_number() ? found->get<double>() : 0;
}

} // namespace

// The user id is read once, here. Everything the screen stores goes under that id, even if the
// signed-in user changes while the screen exists.
FeedbackViewController::FeedbackViewController()
    : ui::ViewController(ScreenHelpers::isTablet() ? "FeedbackViewController_iPad" : "FeedbackViewController"),
      strUserId_(std::to_string(DataSource::sharedDataSource()->appInfo()->userId))
{
}

// Takes back what the screen left with longer-lived objects: its notification observers and the
// overlay's pending timer.
FeedbackViewController::~FeedbackViewController()
{
    for (const auto& token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
    fnd::RunLoop::cancelPending(fnd::RunLoop::main(), overlayTimer_);
}

// Works only once a shared_ptr owns the screen. In the constructor shared_from_this would throw,
// which is why the wiring is done in viewDidLoad.
std::shared_ptr<FeedbackViewController> FeedbackViewController::self()
{
    return std::static_pointer_cast<FeedbackViewController>(shared_from_this());
}

// The controls exist only after loadView has run. The comma expression asks for view() first, so
// that the view is loaded before the pointer is dereferenced; the next three accessors do the
// same.
ui::TextField& FeedbackViewController::textFild() { return view(), *textFild_; }
ui::TextView& FeedbackViewController::textView() { return view(), *textView_; }
ui::Label& FeedbackViewController::label() { return view(), *label_; }
ui::Button& FeedbackViewController::submitBtn() { return view(), *submitBtn_; }

void FeedbackViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // All positions and sizes below are phone points multiplied by s. A phone 320 points wide gets
    // controls of 320 - 40 = 280, a tablet 768 points wide gets 768 - 80 = 688.
    const double s = ScreenHelpers::isTablet() ? 2 : 1;
    const double width = screen.width - 40 * s;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 239, 245));
    auto phoneTitle = std::make_shared<ui::Label>(ui::Rect{20 * s, 74 * s, width, 20 * s}, "联系电话");
    textFild_ = std::make_shared<ui::TextField>(ui::Rect{20 * s, 98 * s, width, 36 * s});
    textFild_->setName("textFild");
    textFild_->placeholder = "请输入您的手机号";
    textFild_->keyboardType = ui::KeyboardType::NumberPad;
    textFild_->borderStyle = ui::TextBorderStyle::RoundedRect;
    textFild_->setBackgroundColor(ui::Color::whiteColor());
    textView_ = std::make_shared<ui::TextView>(ui::Rect{20 * s, 146 * s, width, 160 * s});
    textView_->setName("textView");
    textView_->setBackgroundColor(ui::Color::whiteColor());
    // The text view has no placeholder of its own here, so this label plays that part. It starts 6
    // scaled points inside the text view's top left corner.
    label_ = std::make_shared<ui::Label>(ui::Rect{26 * s, 152 * s, width - 12 * s, 20 * s}, kHint);
    label_->setName("label");
    label_->setTextColor(ui::Color::rgb(199, 199, 205));
    // The label covers part of the text view; without this a tap on the hint could stop at the
    // label instead of starting the editing.
    label_->setUserInteractionEnabled(false);
    submitBtn_ = std::make_shared<ui::Button>(ui::Rect{20 * s, 322 * s, width, 40 * s});
    submitBtn_->setName("submitBtn");
    submitBtn_->setTitle("提交");
    submitBtn_->setTitleColor(ui::Color::whiteColor());
    submitBtn_->setBackgroundColor(ui::Color::rgb(11, 85, 189));
    if (ScreenHelpers::isTablet()) { // the doubled controls in the tablet's type
        for (const auto& label : {phoneTitle, label_}) label->setFont(ui::Font::system(24));
        textFild_->font = ui::Font::system(24);
        textView_->font = ui::Font::system(24);
        submitBtn_->titleLabel().setFont(ui::Font::system(26));
    }
    // The order matters: label_ is added after textView_ and so is drawn over its white
    // background.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{phoneTitle, textFild_, textView_, label_,
                                                                              submitBtn_})
        root->addSubview(view);
    setView(root);
}

void FeedbackViewController::viewDidLoad()
{
    setTitle("帮助反馈");
    std::weak_ptr<FeedbackViewController> weak = self();
    submitBtn_->addTarget(ui::weakAction(self(), &FeedbackViewController::submitBtnAction), ui::TouchUpInside);
    // The way back saves the unsent inputs.
    BackButton::install(*this, ui::weakAction(self(), &FeedbackViewController::backBtnAction));
    auto done = ui::BarButtonItem::withTitle("完成", [weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock()) screen->hideKeyboard();
    });
    // There is nothing to finish until the keyboard is up; keyboardShow enables the button and
    // keyboardHide disables it again.
    done->setEnabled(false);
    navigationItem().setRightBarButtonItem(done);
    textFild_->setDelegate(self());
    textView_->setDelegate(self());
    // The screen owns its view and the view owns the recogniser, so a strong reference in this
    // handler would close a cycle and the screen would never be freed.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideKeyboard();
    });
    tap->setDelegate(self());
    // The tap only ends editing as a side effect; the touch itself still goes on to the view under
    // it.
    tap->setCancelsTouchesInView(false);
    view().addGestureRecognizer(tap);
    auto& center = fnd::NotificationCenter::defaultCenter();
    // The outer lambda runs only within viewDidLoad and may capture by reference. The inner one is
    // kept by the notification center, so it copies the weak pointer and the handler.
    auto observe = [&](const char* name, void (FeedbackViewController::*handler)(const nlohmann::json&)) {
        observers_.push_back(center.addObserver(name, nullptr, [weak, handler](const fnd::Notification& note) {
            if (auto screen = weak.lock()) ((*screen).*handler)(note.userInfo);
        }));
    };
    observe(ui::notifications::kKeyboardWillChangeFrame, &FeedbackViewController::keyboardShow);
    observe(ui::notifications::kKeyboardWillHide, &FeedbackViewController::keyboardHide);
    // Comes last, when the controls exist and their delegates are set.
    restoreUnsentInput();
}

void FeedbackViewController::restoreUnsentInput()
{
    const std::string phone = storedInput(kPhoneKey, strUserId_);
    if (!phone.empty()) textFild_->setText(phone);
    const std::string feedback = storedInput(kFeedbackKey, strUserId_);
    textView_->setText(feedback);
    // The hint and the text share the same place, so exactly one of them is shown after restoring.
    label_->setText(feedback.empty() ? kHint : "");
}

void FeedbackViewController::saveUnsentInput()
{
    storeInput(kPhoneKey, strUserId_, textFild_->text());
    storeInput(kFeedbackKey, strUserId_, textView_->text());
}

// Pairs with viewWillDisappear: the screen registers on each appearance and leaves the list when
// it goes, so it does not handle replies while another screen covers it.
void FeedbackViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void FeedbackViewController::viewWillDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

// Pulls the buttons in the left half of the navigation bar to a centre 20 points from the edge and
// leaves their height alone. In a bar 320 points wide, a button centred at 36 moves to 20, and one
// at 290 stays because it is not below 160.
void FeedbackViewController::viewDidLayoutSubviews()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    auto& bar = navigation->navigationBar();
    const double half = bar.bounds().size.width / 2;
    for (const auto& sub : bar.subviews()) {
        auto* button = dynamic_cast<ui::Button*>(sub.get());
        if (button && button->center().x < half) button->setCenter({20, button->center().y});
    }
}

bool FeedbackViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // A touch without a view makes the cast give null, so it counts as a tap outside the controls
    // and is received.
    return !dynamic_cast<ui::Control*>(touch.view);
}

void FeedbackViewController::hideKeyboard() { ui::Keyboard::endEditing(view(), false); }

// ---- typing

bool FeedbackViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                             const std::string& text)
{
    if (!onlyDigitsOrNewline(text)) {
        ScreenHelpers::showAlert("提示", "请输入数字", "确定");
        return false;
    }
    // Return closes the keyboard and is not inserted, hence the false.
    if (text == "\n") {
        field.resignFirstResponder();
        return false;
    }
    // The edit is tried on a copy first, since the field still holds the old text at this point.
    // Range and length are both in UTF-16 units.
    const std::string changed = ui::utf16::replace(field.text(), range, text);
    if (ui::utf16::length(changed) < 12) return true;
    // With 11 digits present and one more typed, changed has 12; the first 11 are set by hand.
    // Returning false then keeps the field from applying the edit a second time.
    field.setText(ui::utf16::substring(changed, {0, 11}));
    ScreenHelpers::showAlert("提示", "您的输入超过最大数", "Ok");
    return false;
}

bool FeedbackViewController::textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text)
{
    // Return ends editing here as well, so a line break cannot be typed as a single key.
    if (text == "\n") {
        view.resignFirstResponder();
        return false;
    }
    if (text.empty()) {
        label_->setText(kHint);
        return true;
    }
    return range.location < kTextLimit;
}

void FeedbackViewController::textViewDidChange(ui::TextView&) { label_->setText({}); }

// ---- phone number

bool FeedbackViewController::isValidNumber(const std::string& text)
{
    // The empty check is needed because a search for a non-digit finds nothing in an empty string,
    // which would otherwise count as a number.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Accepts exactly 11 digits starting with 13, 15 or 18. The length is tested first, so taking the
// two-digit prefix cannot run past the end.
bool FeedbackViewController::isValidPhone(const std::string& phone)
{
    if (phone.size() != 11 || !isValidNumber(phone)) return false;
    const std::string prefix = phone.substr(0, 2);
    return prefix == "13" || prefix == "15" || prefix == "18";
}

// ---- sending

void FeedbackViewController::submitBtnAction()
{
    hideKeyboard();
    const std::string phone = textFild_->text();
    // The checks run from the phone number to the text and stop at the first failure, so one alert
    // names one problem. A null problem means that the input may go out.
    const char* problem = nullptr;
    if (phone.empty())
        problem = "手机号不能为空";
    else if (!isValidPhone(phone))
        problem = "输入的手机号不合法";
    else if (trimmedOfSpacesAndTabs(textView_->text()).empty())
        problem = "请输入反馈内容";
    if (problem) {
        ScreenHelpers::showAlert("提示", problem, "确定");
        return;
    }
    // The text goes out as typed; trimming serves only the check for blank input. The fields are
    // not cleared yet, so the input is still there if the request fails.
    RequestManager::sharedRequestManager()->submitFeedback(textView_->text(), phone, "");
}

void FeedbackViewController::requestTypeDidFinish(int type, const RequestObject&, const RequestObject&)
{
    // Delegates can be told of requests other than this screen's own; without this test a foreign
    // reply would show the thanks and wipe the inputs.
    if (type != kRequestTypeGetFeedbackOfPatriarch) return;
    showOverlay("Success", "反馈成功，感谢您的支持");
    textFild_->setText({});
    textView_->setText({});
    label_->setText(kHint);
    // Must follow the clearing above: it overwrites the stored inputs with empty strings, so sent
    // feedback does not come back on the next visit.
    saveUnsentInput();
}

void FeedbackViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeGetFeedbackOfPatriarch) return;
    showOverlay("Error", "反馈提交失败，请稍后再试！");
    // The fields keep their text after a failure, and storing it lets the user try again even
    // after leaving the screen.
    saveUnsentInput();
}

void FeedbackViewController::backBtnAction()
{
    // Saving comes before the pop, while the screen and its fields are certainly still alive.
    saveUnsentInput();
    fnd::UserDefaults::standard()->synchronize();
    if (auto* navigation = navigationController()) {
        // Undoes what viewWillAppear did, so the screen below gets the bar hidden.
        navigation->setNavigationBarHidden(true);
        navigation->popViewController(true);
    }
}

// ---- overlay

// A second reply's overlay takes the place of the first.
void FeedbackViewController::showOverlay(const std::string& image, const std::string& text)
{
    moveOut();
    const ui::Rect bounds = view().bounds();
    auto cover = std::make_shared<ui::Button>(bounds);
    cover->setName("cover");
    cover->setBackgroundColor(ui::Color::black());
    cover->setAlpha(0.3);
    std::weak_ptr<FeedbackViewController> weak = self();
    cover->addTarget(ui::weakAction(self(), &FeedbackViewController::moveOut), ui::TouchUpInside);
    // A tablet shows the panel half as large again, centred at a sensible width, in its type.
    const double k = ui::KitTypeSizes::pick(1, 1.5), width = ui::KitTypeSizes::pick(bounds.size.width - 60, 480);
    // In a phone view of 320 by 568 points the panel is 260 wide, with its left edge at 30 and its
    // top at (568 - 154) / 2 = 207.
    auto panel = std::make_shared<ui::ImageView>(
        ui::Rect{(bounds.size.width - width) / 2, (bounds.size.height - 154 * k) / 2, width, 154 * k});
    panel->setName("finishView");
    panel->setImage(ui::Image::named("Remind"));
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(width - 45 * k) / 2, 20 * k, 45 * k, 45 * k});
    picture->setImage(ui::Image::named(image));
    auto message = std::make_shared<ui::Label>(ui::Rect{0, 85 * k, width, 45 * k}, text);
    message->setTextAlignment(ui::TextAlignment::Center);
    if (ScreenHelpers::isTablet()) message->setFont(ui::Font::system(24));
    panel->addSubview(picture);
    panel->addSubview(message);
    // The cover goes in first so that the panel lies over it and is not dimmed. It fills the view
    // and takes the tap that closes the overlay.
    view().addSubview(cover);
    view().addSubview(panel);
    cover_ = cover;
    finishView_ = panel;
    overlayTimer_ = fnd::RunLoop::main()->postAfter(fnd::seconds(kOverlaySeconds), [weak] {
        if (auto screen = weak.lock()) {
            // The task has already fired, so its id is dropped before moveOut, which would
            // otherwise try to cancel the task that is running.
            screen->overlayTimer_ = 0;
            screen->moveOut();
        }
    });
}

// Reached from a tap on the cover, from the timer and from the start of showOverlay. The pointers
// are null when no overlay is up, so calling it again does nothing to the view.
void FeedbackViewController::moveOut()
{
    // A timer left from a closed overlay would otherwise close the next one too early.
    fnd::RunLoop::cancelPending(fnd::RunLoop::main(), overlayTimer_);
    if (cover_) cover_->removeFromSuperview();
    if (finishView_) finishView_->removeFromSuperview();
    cover_.reset();
    finishView_.reset();
}

// ---- keyboard

void FeedbackViewController::keyboardShow(const nlohmann::json& info)
{
    if (const auto& right = navigationItem().rightBarButtonItem()) right->setEnabled(true);
    const auto end = info.value(ui::notifications::kKeyboardFrameEndKey, nlohmann::json::array());
    // The frame arrives as an array of four numbers with the height last; a frame of another shape
    // counts as height 0 and leaves the view in place.
    const double height = end.is_array() && end.size() == 4 && end[3].is_number() ? end[3].get<double>() : 0;
    const double duration = jsonNumber(info, ui::notifications::kKeyboardAnimationDurationKey);
    // A keyboard 250 points high lifts the view by 100; one of 120 gives max(0, -30) = 0 and no
    // lift. The transform is set anew, not added to, so repeated frame changes do not pile up.
    ui::ViewAnimator::shared().animate(duration, [this, height] {
        // A keyboard lower than 150 points (none on a desktop) covers nothing the screen must lift.
        view().setTransform(ui::AffineTransform::translation(0, -std::max(0.0, height - 150)));
    });
}

// The identity transform brings the view back from whatever lift keyboardShow last set.
void FeedbackViewController::keyboardHide(const nlohmann::json& info)
{
    if (const auto& right = navigationItem().rightBarButtonItem()) right->setEnabled(false);
    const double duration = jsonNumber(info, ui::notifications::kKeyboardAnimationDurationKey);
    ui::ViewAnimator::shared().animate(duration, [this] { view().setTransform(ui::AffineTransform::identity()); });
}
