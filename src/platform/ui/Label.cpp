/*
 * Keeps a label's text and works out its font and size through FontMetrics. Both setters leave the
 * plain string in text_, the field that measuring and describing read.
 */
#include "platform/ui/Label.h"

#include "platform/ui/FontMetrics.h"

#include <algorithm>

namespace ui {

Label::Label(Rect frame, std::string text) : View(frame), text_(std::move(text))
{
    setUserInteractionEnabled(false);
}

void Label::setText(std::string text)
{
    text_ = std::move(text);
    attributed_.reset();
}

void Label::setAttributedText(AttributedText text)
{
    text_ = text.text();
    attributed_ = std::move(text);
}

Font Label::effectiveFont() const
{
    const double room = frame().width() - insets_.left - insets_.right;
    if (!shrink_ || lines_ != 1 || room <= 0) return font_;
    const double width = FontMetrics::shared().widthOf(text_, font_);
    if (width <= room) return font_;
    // With room 100 and width 200 the ratio is 0.5; a minimum scale of 0.6 wins, so the text may
    // still be too wide.
    const double scale = std::max(minScale_ > 0 ? minScale_ : 0.0, room / width);
    return font_.withSize(font_.size * scale);
}

Size Label::sizeThatFits(Size available) const
{
    const double insetWidth = insets_.left + insets_.right, insetHeight = insets_.top + insets_.bottom;
    // A width of 0 is passed on when none is available; the floor of 1 keeps wide insets from
    // turning a real limit into that 0.
    const double width = available.width > 0 ? std::max(1.0, available.width - insetWidth) : 0;
    const Size text = FontMetrics::shared().sizeOf(text_, font_, width, lines_);
    return {text.width + insetWidth, text.height + insetHeight};
}

std::string Label::describe() const { return "Label \"" + text_ + "\""; }

} // namespace ui
