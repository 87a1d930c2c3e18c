/*
 * Runs the screen that sends a work to chosen classmates with a message. The choice comes back
 * from the picker as a notification, is kept in selectedArray_ and is drawn when the screen next
 * appears. The message is saved to commet_ on leaving and put back on return, so a trip to the
 * picker loses neither. Sending joins the classmates' ids into one string, and the reply closes
 * the screen or shows a hint.
 */
#include "dubbing/YCSchoolShareVC.h"

#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCSelectStudentVC.h"
#include "dubbing/YCShareMessageRules.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>

namespace {

const ui::Color kLightGrey = ui::Color::rgb(200, 200, 200);
const ui::Color kBackground = ui::Color::rgb(240, 240, 240);

// Gives a JSON value as plain text whether the server sent a string or a number: "17" and 17 both
// become 17, and null becomes empty text.
std::string textOf(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    return value.is_null() ? std::string() : value.dump();
}

}  // namespace

YCSchoolShareVC::YCSchoolShareVC() : ui::ViewController("YCSchoolShareVC") {}

// The observer's block holds the screen weakly, so the registration does not keep the screen alive
// and this destructor gets to run.
YCSchoolShareVC::~YCSchoolShareVC() { fnd::NotificationCenter::defaultCenter().removeObserver(observer_); }

// Needs a shared pointer to own the screen already, so it cannot be used in the constructor;
// viewDidLoad is the first to call it.
std::shared_ptr<YCSchoolShareVC> YCSchoolShareVC::self()
{
    return std::static_pointer_cast<YCSchoolShareVC>(shared_from_this());
}

// The screen's column: across a phone less 11 points each side; on a tablet a centred column in the tablet's
// type, with taller boxes and buttons.
struct YCSchoolShareVC::Column {
    // The names from message to send, leaving out gap, are box heights; type is a font size.
    double x, width, message, button, names, send, gap, type;

    static Column onDevice(double screenWidth)
    {
        if (!ScreenHelpers::isTablet())
            return {11, screenWidth - 22, 110, 40, 80, 44, 12, 15};
        // A screen 1024 wide gives min(944, 600) = 600 with x at 212; one 600 wide gives 520 with
        // x at 40, so the side margins never fall below 40.
        const double width = std::min(screenWidth - 2 * 40, 600.0);
        return {(screenWidth - width) / 2, width, 200, 60, 120, 64, 24, ui::KitTypeSizes::hint().size};
    }
};

double YCSchoolShareVC::textSize() { return Column::onDevice(ui::Device::current().screenSize().width).type; }

// Stacks the boxes downwards with a running y. On a phone the message starts at top + 12, the
// picker button at top + 134, the names at top + 186 and the send button at top + 280. Delegates
// and actions wait for viewDidLoad.
void YCSchoolShareVC::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    const Column c = Column::onDevice(w);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(kBackground);
    headerView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    root->addSubview(headerView_);
    double y = top + c.gap;
    commentTextView_ = std::make_shared<ui::TextView>(ui::Rect{c.x, y, c.width, c.message});
    commentTextView_->setName("commentTextView");
    commentTextView_->layer().borderWidth = 1;
    commentTextView_->layer().borderColor = kLightGrey;
    root->addSubview(commentTextView_);
    y += c.message + c.gap;
    selectButton_ = std::make_shared<ui::Button>(ui::Rect{c.x, y, c.width, c.button});
    selectButton_->setName("selectStudentBtn");
    selectButton_->setTitle("选择同学");
    selectButton_->setTitleColor(ui::Color::whiteColor());
    selectButton_->setBackgroundColor(ui::Color::rgb(30, 136, 229));
    root->addSubview(selectButton_);
    y += c.button + c.gap;
    contentBgView_ = std::make_shared<ui::View>(ui::Rect{c.x, y, c.width, c.names});
    contentLabel_ = std::make_shared<ui::Label>(ui::Rect{6, 4, c.width - 12, c.names - 8});
    contentLabel_->setName("contentLabel");
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setFont(ui::Font::system(c.type));
    contentBgView_->addSubview(contentLabel_);
    root->addSubview(contentBgView_);
    y += c.names + c.gap + 2;
    shareButton_ = std::make_shared<ui::Button>(ui::Rect{c.x, y, c.width, c.send});
    shareButton_->setName("shareButton");
    shareButton_->setTitle("分享");
    shareButton_->setTitleColor(ui::Color::whiteColor());
    shareButton_->setBackgroundColor(ui::Color::rgb(233, 30, 99));
    root->addSubview(shareButton_);
    // Phones keep the buttons' default font.
    if (ScreenHelpers::isTablet())
        for (ui::Button* button : {selectButton_.get(), shareButton_.get()})
            button->titleLabel().setFont(ui::Font::system(c.type));
    setView(root);
}

void YCSchoolShareVC::viewDidLoad()
{
    auto me = self();
    std::weak_ptr<YCSchoolShareVC> weak = me;
    headerView_->setTitle("本校分享");
    commentTextView_->setDelegate(me);
    selectButton_->addTarget(ui::weakAction(self(), &YCSchoolShareVC::selectStudentBtn_Pressed), ui::TouchUpInside);
    shareButton_->addTarget(ui::weakAction(self(), &YCSchoolShareVC::shareBtn_Pressed), ui::TouchUpInside);
    // The recognizer belongs to the screen's own view, so its block holds the screen weakly to
    // avoid a cycle.
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideKeyBoard();
    });
    // Touches still reach the controls below, so a tap on a button both hides the keyboard and
    // presses it.
    tap->setCancelsTouchesInView(false);
    view().addGestureRecognizer(tap);
    // Stores the choice without drawing it: the picker posts while it still covers this screen,
    // and viewWillAppear shows the result. A notification without the key empties the choice.
    observer_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kNotification, nullptr, [weak](const fnd::Notification& notification) {
            auto screen = weak.lock();
            if (screen && notification.userInfo.is_object())
                screen->selectedArray_ = notification.userInfo.value("selectStudentsArray", nlohmann::json::array());
        });
}

// Redraws the message, the names and the send button from the kept state on each appearance, the
// first as well as a return from the picker.
void YCSchoolShareVC::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Paired with removeDelegate in viewWillDisappear, so the screen is registered for replies
    // just while it is showing.
    RequestManager::sharedRequestManager()->addDelegate(self());
    commentTextView_->font = ui::Font::system(textSize());
    commentTextView_->textColor = ui::Color::rgb(150, 150, 150);
    // An empty commet_ means a first showing or a message the user cleared; either way the
    // ready-made text with the performer's and the work's names is filled in.
    commentTextView_->setText(!commet_.empty() ? commet_
                                               : ScreenHelpers::filled("%@倾情配音的《%@》，快来围观吧～",
                                                                       {voiceModel_.realName, voiceModel_.cname}));
    showSelection();
    // Sending needs both a message that is more than blanks and at least one classmate.
    shareButton_->setEnabled(!YCShareMessageRules::trimmedOfBlanks(commentTextView_->text()).empty() &&
                             !selectedArray_.empty());
}

// Draws either the grey prompt or the list of names. Both branches set text, alignment, colours
// and border in full, since the same views switch between the two looks.
void YCSchoolShareVC::showSelection()
{
    if (selectedArray_.empty()) {
        contentLabel_->setText("至少分享给一个同学");
        contentLabel_->setTextAlignment(ui::TextAlignment::Center);
        contentLabel_->setTextColor(kLightGrey);
        contentBgView_->setBackgroundColor(kBackground);
        contentBgView_->layer().borderWidth = 0;
        return;
    }
    std::string names;
    // Two classmates A and B give "@A; @B; ". An entry without a name adds "@; ". Entries must be
    // JSON objects, or value() throws.
    for (const nlohmann::json& student : selectedArray_)
        names += "@" + textOf(student.value("name", nlohmann::json())) + "; ";
    contentLabel_->setText(names);
    contentLabel_->setTextAlignment(ui::TextAlignment::Left);
    contentLabel_->setTextColor(ui::Color::black());
    contentBgView_->setBackgroundColor(ui::Color::whiteColor());
    contentBgView_->layer().borderWidth = 1;
    contentBgView_->layer().borderColor = kLightGrey;
}

void YCSchoolShareVC::viewWillDisappear(bool)
{
    hideKeyBoard();
    // Kept for viewWillAppear, which would otherwise put the ready-made text over what the user
    // typed.
    commet_ = commentTextView_->text();
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

void YCSchoolShareVC::hideKeyBoard()
{
    if (commentTextView_->isFirstResponder())
        commentTextView_->resignFirstResponder();
}

// The rules see the present text and the incoming piece; the range being replaced plays no part.
bool YCSchoolShareVC::textViewShouldChangeText(ui::TextView& textView, ui::TextRange, const std::string& text)
{
    return YCShareMessageRules::shouldChange(textView.text(), text);
}

void YCSchoolShareVC::textViewDidChange(ui::TextView& textView)
{
    const std::string cleaned = YCShareMessageRules::cleaned(textView.text());
    // Text is written back just when cleaning altered it, so ordinary typing leaves the text view
    // alone.
    if (cleaned != textView.text())
        textView.setText(cleaned);
    shareButton_->setEnabled(!YCShareMessageRules::trimmed(cleaned).empty() && !cleaned.empty());
}

void YCSchoolShareVC::textViewDidEndEditing(ui::TextView& textView)
{
    // A blank message switches sending off; one with content switches it on if somebody is chosen.
    if (YCShareMessageRules::trimmedOfBlanks(textView.text()).empty())
        shareButton_->setEnabled(false);
    else if (!selectedArray_.empty())
        shareButton_->setEnabled(true);
}

// The picker starts from the current choice, so earlier marks show again. If the user leaves it
// with the back button nothing is posted and the old choice stands. The screen must be in a
// navigation controller.
void YCSchoolShareVC::selectStudentBtn_Pressed()
{
    auto picker = std::make_shared<YCSelectStudentVC>();
    picker->setSelectStudentsArray(selectedArray_);
    navigationController()->pushViewController(picker, true);
}

void YCSchoolShareVC::shareBtn_Pressed()
{
    hideKeyBoard();
    // Checked here whatever the button's state, so that no request leaves with an empty id list.
    if (selectedArray_.empty()) {
        ui::Hint::show("至少分享给一个同学");
        return;
    }
    // Each id is followed by "@", the last one too: 12 and 15 give "12@15@".
    std::string ids;
    for (const nlohmann::json& student : selectedArray_)
        ids += textOf(student.value("uid", nlohmann::json())) + "@";
    RequestManager::sharedRequestManager()->dubbingShareForPhone(
        {{"studentIds", ids},
         {"dubbingUserId", YCVoiceModel::numberText(voiceModel_.dubbingUserId)},
         {"content", commentTextView_->text()},
         {"cname", voiceModel_.cname},
         {"dubbingRecoedId", YCVoiceModel::numberText(voiceModel_.voiceID)}});
}

// A missing reply, one that is not an object and one without "result" all yield empty text and end
// in the failure hint. On failure the screen stays open with its message and choice, ready for
// another try.
void YCSchoolShareVC::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeDubbingShareForPhone)
        return;
    const nlohmann::json* reply = result.json();
    const nlohmann::json value = reply && reply->is_object() ? reply->value("result", nlohmann::json()) : nlohmann::json();
    if (textOf(value) == "1") {
        YCGalleryViews::pop(*this);
        ui::Hint::show("分享成功");
    } else {
        ui::Hint::show("分享失败");
    }
}

void YCSchoolShareVC::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeDubbingShareForPhone)
        ui::Hint::show("数据加载失败，请检查网络");
}

void YCSchoolShareVC::routerEvent(const std::string& name, const ui::UserInfo&)
{
    if (name == kRouterEventConfirmHeadEventNameBack)
        YCGalleryViews::pop(*this);
}
