/*
 * Draws a strip in two parts: the whole test's progress with its time on top, and below it a row
 * with picture, caption, bar and seconds for preparing or recording. loaded builds the parts once,
 * the setters then change them in place, and layoutSubviews places them from the current width.
 * The lower row starts in its preparation look and setPerpareImageViewImageChanged turns it to
 * recording; no method here turns it back.
 */
#include "exams/player/YCSpokenProgressView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/KitTypeSizes.h"

#include <chrono>

namespace {
using ui::KitTypeSizes;

// The preparation or recording picture: as drawn on a phone, grown to its larger place on a tablet.
double pictureSide() { return KitTypeSizes::pick(36, 50); }
ui::Image stripPicture(const char* name)
{
    const double drawn = KitTypeSizes::pick(0, pictureSide());
    return ui::Image::named(name, {drawn, drawn});
}

std::shared_ptr<ui::Label> whiteLabel(const char* name, double size)
{
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::system(size));
    label->setName(name);
    return label;
}

} // namespace

double YCSpokenProgressView::height() { return KitTypeSizes::pick(88, 120); }

std::shared_ptr<YCSpokenProgressView> YCSpokenProgressView::loaded(ui::Rect frame)
{
    std::shared_ptr<YCSpokenProgressView> strip(new YCSpokenProgressView(frame));
    strip->buildParts();
    return strip;
}

void YCSpokenProgressView::buildParts()
{
    setBackgroundColor(ui::Color::hex("#0066d0"));
    setName("spokenProgressView");
    testProgress_ = std::make_shared<ui::ProgressView>();
    testProgress_->progressTintColor = ui::Color::whiteColor();
    testProgress_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(testProgress_);
    testProgressLabel_ = whiteLabel("testProgressLabel", KitTypeSizes::pick(13, 18));
    addSubview(testProgressLabel_);
    perpareImageView_ = std::make_shared<ui::ImageView>(ui::Rect{}, stripPicture("yc_sopken_prepare"));
    addSubview(perpareImageView_);
    typeLabel_ = whiteLabel("typeLabel", KitTypeSizes::pick(14, 19));
    typeLabel_->setText("准备时间");
    addSubview(typeLabel_);
    perpareProgress_ = std::make_shared<ui::ProgressView>();
    // The fill stays invisible during preparation; it gets a colour only through
    // setPerpareImageViewImageChanged.
    perpareProgress_->progressTintColor = ui::Color::clear();
    perpareProgress_->trackTintColor = ui::Color::hex("#4d94de");
    addSubview(perpareProgress_);
    perpareLabel_ = whiteLabel("perpareLabel", KitTypeSizes::pick(14, 19));
    addSubview(perpareLabel_);
    setNeedsLayout();
}

void YCSpokenProgressView::setTestProgressViewProgress(double progress, bool animated, const std::string& timeString)
{
    testProgressLabel_->setText(timeString);
    testProgress_->setProgress(progress, animated);
}

void YCSpokenProgressView::setPerpareProgressViewProgress(double progress, bool)
{
    // The change is always animated: the caller's flag is ignored here, unlike in
    // setTestProgressViewProgress.
    perpareProgress_->setProgress(progress, true);
}

void YCSpokenProgressView::setPerpareLabelText(const std::string& text) { perpareLabel_->setText(text); }

// Covers the lower row only; the whole test's bar and time stay as they are.
void YCSpokenProgressView::setPerpareProgressViewProgressHidden(bool hidden)
{
    perpareImageView_->setHidden(hidden);
    perpareProgress_->setHidden(hidden);
    typeLabel_->setHidden(hidden);
    perpareLabel_->setHidden(hidden);
}

// Caption and picture change at once whatever `recording` says; the flag only decides, one second
// later, whether the bar's fill is opaque orange or fully transparent. The strip must already be
// owned by a shared_ptr, as loaded gives it, for shared_from_this to work.
void YCSpokenProgressView::setPerpareImageViewImageChanged(bool recording)
{
    typeLabel_->setText("录音时间");
    perpareImageView_->setImage(stripPicture("yc_sopken_record"));
    // Held weakly so that the pending call neither keeps a closed strip alive nor touches a
    // destroyed one.
    std::weak_ptr<YCSpokenProgressView> weak = std::static_pointer_cast<YCSpokenProgressView>(shared_from_this());
    fnd::RunLoop::main()->postAfter(std::chrono::seconds(1), [weak, recording] {
        if (auto strip = weak.lock())
            strip->perpareProgress_->progressTintColor = ui::Color::rgb(242, 98, 17, recording ? 1.0 : 0.0);
    });
}

void YCSpokenProgressView::layoutSubviews()
{
    const double width = frame().size.width;
    const double inset = KitTypeSizes::pick(10, 14), bar = KitTypeSizes::pick(4, 6);
    const double row = KitTypeSizes::pick(50, 70), line = KitTypeSizes::pick(24, 30), side = pictureSide();
    testProgressLabel_->setFrame({width - KitTypeSizes::pick(110, 150), KitTypeSizes::pick(4, 6), KitTypeSizes::pick(100, 136), line - 4});
    testProgress_->setFrame({inset, KitTypeSizes::pick(28, 40), width - 2 * inset, bar});
    perpareImageView_->setFrame({inset, KitTypeSizes::pick(44, 60), side, side});
    const double typeLeft = inset + side + KitTypeSizes::pick(6, 10), typeWidth = KitTypeSizes::pick(70, 96);
    typeLabel_->setFrame({typeLeft, row, typeWidth, line});
    const double barLeft = typeLeft + typeWidth + 4, secondsWidth = KitTypeSizes::pick(48, 64);
    perpareLabel_->setFrame({width - secondsWidth - 6, row, secondsWidth, line});
    // On a phone strip 375 wide the bar starts at 126 and is 189 long, ending at 315, 6 points
    // before the seconds at 321. The offset of 10 centres it on the text line: its middle is 60 +
    // 2 = 62, and the line's is 50 + 12 = 62.
    perpareProgress_->setFrame({barLeft, row + KitTypeSizes::pick(10, 12), width - barLeft - secondsWidth - 12, bar});
}
