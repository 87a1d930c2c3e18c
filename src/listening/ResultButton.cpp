/*
 * A button of fixed size, 90 wide and slightly taller on tablets, that carries its text in a label
 * of its own.
 */
#include "listening/ResultButton.h"

#include "core/ScreenHelpers.h"

ResultButton::ResultButton(ui::Point origin)
    : ui::Button({origin, {90, ScreenHelpers::isTablet() ? 36.0 : 35.0}}),
      customTitleLabel_(std::make_shared<ui::Label>(ScreenHelpers::isTablet() ? ui::Rect{6, 2, 80, 30} : ui::Rect{9, 2, 76, 30}))
{
    ui::Label& title = *customTitleLabel_;
    title.setFont(ui::Font::boldSystem(17));
    // A title too wide for the label is shrunk to fit instead of being cut.
    title.setAdjustsFontSizeToFitWidth(true);
    title.setTextColor(ui::Color::whiteColor());
    title.setBackgroundColor(ui::Color::clear());
    title.setTextAlignment(ui::TextAlignment::Center);
    // Lets touches pass through the label to the button.
    title.setUserInteractionEnabled(false);
    addSubview(customTitleLabel_);
}

std::string ResultButton::describe() const { return "ResultButton \"" + customTitle() + "\""; }
