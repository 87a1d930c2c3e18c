/*
 * Puts a text strip at the bottom of a full-size view and keeps it above the keyboard. The build
 * step wires the field, the tap and two keyboard observers; show and hide only change focus and
 * visibility, and the strip moves when the keyboard notification reaches follow. Typing goes
 * through the shared text rules first, then the field is measured again and the listener is told.
 * The strip's frame is the shared state: follow changes its position, fitField its height and top.
 */
#include "dubbing/YCInputView.h"

#include "core/HexColor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewAnimator.h"

namespace {

ui::AnimationCurve curveOf(const nlohmann::json& info)
{
    // A notification without the curve key reads as 0 and so takes the default, EaseInOut.
    switch (info.value(ui::notifications::kKeyboardAnimationCurveKey, 0)) {
    case 1: return ui::AnimationCurve::EaseIn;
    case 2: return ui::AnimationCurve::EaseOut;
    case 3: return ui::AnimationCurve::Linear;
    default: return ui::AnimationCurve::EaseInOut;
    }
}

double keyboardHeight(const nlohmann::json& info)
{
    // The end frame is expected as an array of four numbers with the height last. Any other shape
    // counts as height 0, which leaves the strip at the bottom edge.
    const nlohmann::json end = info.value(ui::notifications::kKeyboardFrameEndKey, nlohmann::json::array());
    return end.is_array() && end.size() == 4 && end[3].is_number() ? end[3].get<double>() : 0.0;
}

}  // namespace

std::shared_ptr<YCInputView> YCInputView::create(ui::Rect frame)
{
    auto bar = std::make_shared<YCInputView>(frame);
    // build calls shared_from_this, which works only once a shared_ptr owns the object, so it
    // can't run in the constructor.
    bar->build();
    return bar;
}

YCInputView::YCInputView(ui::Rect frame) : ui::View(frame) {}

YCInputView::~YCInputView()
{
    for (const fnd::ObserverToken& token : observers_)
        fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

void YCInputView::build()
{
    setName("messageInputView");
    const double w = bounds().width(), h = bounds().height();
    containerView_ = std::make_shared<ui::View>(ui::Rect{0, h - kStripHeight, w, kStripHeight});
    containerView_->setBackgroundColor(HexColor::colorWithHexString("FAFAFA"));
    addSubview(containerView_);
    textView_ = std::make_shared<ui::TextView>(ui::Rect{6, 3, w - 20, kStripHeight});
    textView_->setName("replyTextView");
    textView_->font = ui::Font::system(ui::KitTypeSizes::pick(15, 20)); // the strip grows to fit the tablet's type
    textView_->returnKeyType = ui::ReturnKeyType::Send;
    auto me = std::static_pointer_cast<YCInputView>(shared_from_this());
    textView_->setDelegate(me);
    textView_->setFrame({6, 3, w - 20, textView_->fittingHeight(1, 4)});
    containerView_->addSubview(textView_);
    // The tap and the observers hold the bar weakly: the view owns the recognizer, so a strong
    // pointer here would keep the bar alive for good.
    std::weak_ptr<YCInputView> weak = me;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto bar = weak.lock()) bar->hide();
    });
    tap->setDelegate(me);
    addGestureRecognizer(tap);
    setHidden(true);
    auto& center = fnd::NotificationCenter::defaultCenter();
    for (const bool shown : {true, false})
        observers_.push_back(center.addObserver(
            shown ? ui::notifications::kKeyboardWillShow : ui::notifications::kKeyboardWillHide, nullptr,
            [weak, shown](const fnd::Notification& note) {
                if (auto bar = weak.lock()) bar->follow(note, shown);
            }));
}

bool YCInputView::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // Only a tap beside the strip closes the bar.
    for (const ui::View* view = touch.view; view; view = view->superview())
        if (view == containerView_.get())
            return false;
    return true;
}

void YCInputView::show()
{
    // Unhide before taking focus: follow ignores a keyboard that appears while the bar is hidden,
    // so the strip would stay down.
    setHidden(false);
    textView_->becomeFirstResponder();
}

void YCInputView::hide()
{
    textView_->endEditingForced();
    setHidden(true);
}

void YCInputView::follow(const fnd::Notification& note, bool shown)
{
    // A keyboard raised for some other field must not move a hidden bar. Hiding is still followed,
    // so the strip returns to the bottom even after hide has hidden the bar.
    if (isHidden() && shown)
        return;
    const double keyboard = shown ? keyboardHeight(note.userInfo) : 0;
    const double duration = note.userInfo.value(ui::notifications::kKeyboardAnimationDurationKey, 0.25);
    ui::AnimationOptions options;
    options.curve = curveOf(note.userInfo);
    options.beginFromCurrentState = true;
    ui::ViewAnimator::shared().animate(
        duration,
        [this, keyboard] {
            // In a view 800 high with a strip of 40, a keyboard of 300 puts the strip's top at
            // 460; without a keyboard it is 760.
            const ui::Rect strip = containerView_->frame();
            containerView_->setFrame(
                {strip.minX(), bounds().height() - strip.height() - keyboard, strip.width(), strip.height()});
        },
        {}, options);
}

bool YCInputView::textViewShouldBeginEditing(ui::TextView& view)
{
    rules_.beginEditing(view.text());
    return true;
}

bool YCInputView::textViewShouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& text)
{
    return rules_.shouldChange(view, range, text, [this](const std::string& typed) {
        if (shouldReturnBlock)
            shouldReturnBlock(typed);
    });
}

void YCInputView::textViewDidChange(ui::TextView& view)
{
    // The rules run before measuring and reporting, so both use the text as the rules left it.
    rules_.didChange(view);
    fitField();
    if (didChangeBlock)
        didChangeBlock(view.text());
}

void YCInputView::fitField()
{
    const ui::Rect field = textView_->frame();
    const double height = textView_->fittingHeight(1, 4);
    // Negative when the field grows. From 30 to 48, d is -18: the strip's top moves up 18 and its
    // height gains 18, so its bottom edge stays on the keyboard.
    const double d = field.height() - height;
    if (d == 0)
        return;
    textView_->setFrame({field.minX(), field.minY(), field.width(), height});
    const ui::Rect strip = containerView_->frame();
    containerView_->setFrame({strip.minX(), strip.minY() + d, strip.width(), strip.height() - d});
}
