/*
 * Lays a placeholder label over a text view and keeps the view's own height in step with the
 * field's. Text and height are handled apart: setText updates the placeholder but resizes nothing,
 * so fitField has to be called for the head to follow its text.
 */
#include "dubbing/YCCommentHeadView.h"

#include "platform/ui/KitTypeSizes.h"

namespace {

constexpr double kSide = 10, kTop = 28;

// The comment field's text and placeholder, in the tablet's larger type there.
ui::Font fieldType() { return ui::Font::system(ui::KitTypeSizes::pick(15, 20)); }

}  // namespace

YCCommentHeadView::YCCommentHeadView(double width) : ui::View({0, 0, width, kHeight})
{
    setName("YCCommentHeadView");
    setBackgroundColor(ui::Color::whiteColor());
    textView_ = std::make_shared<ui::TextView>(ui::Rect{kSide, kTop, width - 2 * kSide, 40});
    textView_->setName("commentTextView");
    textView_->font = fieldType();
    textView_->returnKeyType = ui::ReturnKeyType::Send;
    textView_->textContainerInset = {8, 5, 8, 5};
    textView_->layer().borderWidth = 1;
    textView_->layer().borderColor = ui::Color::white(1.0 / 3);
    addSubview(textView_);
    placeholder_ = std::make_shared<ui::Label>(ui::Rect{kSide + 6, kTop, width - 2 * kSide - 12, 36});
    placeholder_->setText(kPlaceholder);
    placeholder_->setFont(fieldType());
    placeholder_->setTextColor(ui::Color::white(2.0 / 3));
    placeholder_->setUserInteractionEnabled(false);
    addSubview(placeholder_);
    // Measured last, because the fitting height depends on the font and insets set above; the 40
    // points given at creation are provisional.
    textView_->setFrame({kSide, kTop, width - 2 * kSide, textView_->fittingHeight(1, 4)});
}

void YCCommentHeadView::setText(const std::string& text)
{
    textView_->setText(text);
    refreshPlaceholder();
}

void YCCommentHeadView::refreshPlaceholder() { placeholder_->setHidden(!textView_->text().empty()); }

double YCCommentHeadView::fitField()
{
    const ui::Rect field = textView_->frame();
    const double height = textView_->fittingHeight(1, 4);
    // Negative when the field grows: from 36 to 54 points d is -18, so the head gets 18 points
    // taller and the caller receives -18.
    const double d = field.height() - height;
    if (d == 0)
        return 0;
    textView_->setFrame({field.minX(), field.minY(), field.width(), height});
    const ui::Rect head = frame();
    setFrame({head.minX(), head.minY(), head.width(), head.height() - d});
    return d;
}
