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
    if (!shrink_ || lines_ != 1 || frame().width() <= 0) return font_;
    const double width = FontMetrics::shared().widthOf(text_, font_);
    if (width <= frame().width()) return font_;
    const double scale = std::max(minScale_ > 0 ? minScale_ : 0.0, frame().width() / width);
    return font_.withSize(font_.size * scale);
}

Size Label::sizeThatFits(Size available) const
{
    return FontMetrics::shared().sizeOf(text_, font_, available.width, lines_);
}

std::string Label::describe() const { return "Label \"" + text_ + "\""; }

} // namespace ui
