/*
 * Lays out one popup and moves it through its states: waiting, running, done and hidden. make()
 * builds the views once. show() resets them for a new download and attaches the box, setProgress()
 * fills in the size and share, showDone() switches to the finished look, and hide() detaches
 * everything. The button's title doubles as the state, since isDone() reads it back, and both
 * titles report through the same onButton.
 */
#include "listening/LinkDownloadBox.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace {

// Phone measures. The width and the vertical positions are multiplied by scale(), while kMargin
// stays 20 on a tablet as well.
constexpr double kWidth = 280, kHeight = 230, kMargin = 20;

// A tablet shows the box a third as large again, its texts in the tablet's type.
double scale() { return ui::KitTypeSizes::pick(1, 1.35); }
// 280 on a phone and 280 * 1.35 = 378 on a tablet.
double boxWidth() { return kWidth * scale(); }

std::shared_ptr<ui::Label> label(ui::Rect frame, double size, ui::TextAlignment alignment = ui::TextAlignment::Left)
{
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::system(size));
    made->setTextAlignment(alignment);
    return made;
}

// Takes y unscaled and multiplies it here, so callers pass 48 and not 48 * k.
std::shared_ptr<ui::View> line(double y)
{
    auto made = std::make_shared<ui::View>(ui::Rect{0, y * scale(), boxWidth(), 0.5});
    made->setBackgroundColor(ui::Color::white(0.85));
    return made;
}

// The format must hold exactly one conversion for a double. A result over 63 bytes is cut, not
// overrun.
std::string formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// The constructor is private, which rules out make_shared. The box must be owned by a shared_ptr
// because show() calls shared_from_this().
std::shared_ptr<LinkDownloadBox> LinkDownloadBox::make()
{
    auto box = std::shared_ptr<LinkDownloadBox>(new LinkDownloadBox());
    box->build();
    return box;
}

LinkDownloadBox::LinkDownloadBox() : ui::View(ui::Rect{0, 0, boxWidth(), kHeight * scale()}) {}

void LinkDownloadBox::build()
{
    setName("downloadView");
    setBackgroundColor(ui::Color::whiteColor());
    layer().cornerRadius = 10;
    setClipsToBounds(true);
    coverView_ = std::make_shared<ui::View>();
    coverView_->setName("coverView");
    coverView_->setBackgroundColor(ui::Color{0, 0, 0, 0.5});
    using ui::KitTypeSizes;
    // The inner width is 280 - 40 = 240 on a phone and 378 - 40 = 338 on a tablet.
    const double k = scale(), width = boxWidth(), inner = width - 2 * kMargin;
    auto title = label({0, 8 * k, width, 36 * k}, KitTypeSizes::pick(20, 26), ui::TextAlignment::Center);
    title->setText("扫描成功");
    nameLabel_ = label({kMargin, 56 * k, inner, 26 * k}, KitTypeSizes::pick(17, 22));
    nameLabel_->setAdjustsFontSizeToFitWidth(true);
    sizeLabel_ = label({kMargin, 86 * k, inner, 22 * k}, KitTypeSizes::pick(15, 20));
    progressView_ = std::make_shared<ui::ProgressView>(ui::Rect{kMargin, 118 * k, inner, 4});
    progressView_->trackTintColor = ui::Color::black();
    // The done mark stands left of the progress line, centred on it.
    const ui::Rect progressLine{kMargin, 130 * k, inner, 30 * k};
    progressLabel_ = label(progressLine, KitTypeSizes::pick(15, 20), ui::TextAlignment::Center);
    const double doneSide = KitTypeSizes::pick(20, 30);
    // On a phone the line's middle is 130 + 15 = 145, so the 20-point mark starts at 135.
    doneImageView_ = std::make_shared<ui::ImageView>(
        ui::Rect{kMargin, progressLine.midY() - doneSide / 2, doneSide, doneSide});
    doneImageView_->setImage(ui::Image::named(ScreenHelpers::isTablet() ? "done_ipad" : "done"));
    cancelBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 181 * k, width, (kHeight - 181) * k});
    cancelBtn_->setTitle("取消");
    cancelBtn_->titleLabel().setFont(ui::Font::system(KitTypeSizes::pick(20, 26)));
    cancelBtn_->setTitleColor(ui::Color::rgb(19, 112, 210));
    // The box owns the button and the button owns this handler, so capturing a shared_ptr to the
    // box would form a cycle. onButton is read at each press and may therefore be set or replaced
    // after make().
    cancelBtn_->addTarget([this](ui::Control&) {
        if (onButton) onButton();
    }, ui::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             title, line(48), nameLabel_, sizeLabel_, progressView_, progressLabel_, doneImageView_, line(180), cancelBtn_})
        addSubview(view);
}

void LinkDownloadBox::show(ui::View& screen, const std::string& name)
{
    // The screen's own window: the topmost one may be the window of the alert that is closing (the one whose
    // "确认下载" started this download), which would stay on screen, empty, over everything while it held the box.
    ui::Window* window = screen.window();
    // Without a window nothing has been touched yet: the texts keep their old values and neither
    // the cover nor the box is added.
    if (!window) return;
    nameLabel_->setText(name);
    sizeLabel_->setText(kUnknownSize);
    progressLabel_->setText("正在下载中...0%");
    progressView_->setProgress(0);
    progressView_->setHidden(false);
    doneImageView_->setHidden(true);
    cancelBtn_->setTitle("取消");
    coverView_->setFrame(screen.bounds());
    screen.addSubview(coverView_);
    setCenter({window->bounds().midX(), window->bounds().midY()});
    window->addSubview(shared_from_this());
}

// The fraction runs from 0 to 1. With 2097152 bytes and 0.456 the labels read "大小:2048k" and
// "正在下载中...46%". While the size is unknown, the texts and the bar stay as show() left them.
void LinkDownloadBox::setProgress(std::int64_t totalBytes, double fraction)
{
    if (totalBytes <= 0) return;  // the share waits for the end
    sizeLabel_->setText(formatted("大小:%0.0fk", static_cast<double>(totalBytes) / 1024));
    progressLabel_->setText(formatted("正在下载中...%0.0f", fraction * 100) + "%");
    progressView_->setProgress(fraction);
}

void LinkDownloadBox::showDone()
{
    cancelBtn_->setTitle("完成");
    progressView_->setHidden(true);
    // The blanks at the start of kDone push the centred words to the right, away from the mark at
    // the left margin.
    progressLabel_->setText(kDone);
    doneImageView_->setHidden(false);
}

// This must compare with the very title showDone() sets. hide() leaves the title alone, so a
// finished box still answers true until the next show().
bool LinkDownloadBox::isDone() const { return cancelBtn_->currentTitle() == "完成"; }

// The cover sits in the screen and the box in the window, so each has to be removed by itself.
void LinkDownloadBox::hide()
{
    progressView_->setHidden(false);
    doneImageView_->setHidden(true);
    coverView_->removeFromSuperview();
    removeFromSuperview();
}
