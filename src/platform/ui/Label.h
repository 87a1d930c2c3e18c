#pragma once

#include "platform/ui/AttributedText.h"
#include "platform/ui/Font.h"
#include "platform/ui/LineBreakMode.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// Read-only text: font, colour, alignment, line count, shrink-to-fit, or attributed runs. "\n" starts a new
// line; text that does not fit the bounds or the line count is shortened as the line-break mode says (by
// default its last line shown ends with "…") and never drawn beyond the bounds.
class Label : public View {
public:
    explicit Label(Rect frame = {}, std::string text = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::optional<AttributedText>& attributedText() const { return attributed_; }
    // Sets styled text; its plain text becomes text().
    void setAttributedText(AttributedText text);
    const Font& font() const { return font_; }
    void setFont(Font font) { font_ = std::move(font); }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines) { lines_ = lines; }
    LineBreakMode lineBreakMode() const { return lineBreak_; }
    void setLineBreakMode(LineBreakMode mode) { lineBreak_ = mode; }
    // Space kept clear inside the bounds around the text; counted by sizeThatFits.
    const EdgeInsets& textInsets() const { return insets_; }
    void setTextInsets(EdgeInsets insets) { insets_ = insets; }
    bool adjustsFontSizeToFitWidth() const { return shrink_; }
    void setAdjustsFontSizeToFitWidth(bool shrink) { shrink_ = shrink; }
    double minimumScaleFactor() const { return minScale_; }
    void setMinimumScaleFactor(double scale) { minScale_ = scale; }

    // The font the text is drawn with: the font, shrunk to fit one line's width when asked to.
    Font effectiveFont() const;
    Size sizeThatFits(Size available) const override;
    std::string describe() const override;

private:
    std::string text_;
    std::optional<AttributedText> attributed_;
    Font font_ = Font::system(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    int lines_ = 1;
    LineBreakMode lineBreak_ = LineBreakMode::TruncatingTail;
    EdgeInsets insets_;
    bool shrink_ = false;
    double minScale_ = 0;
};

} // namespace ui
