#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>
#include <string>

// The second button of the score report: its title is carried by its own label (bold, white, shrinking to the
// width) over the card picture's button area. Its size is fixed by the device whatever frame it is made with.
class ResultButton : public ui::Button {
public:
    explicit ResultButton(ui::Point origin);

    ui::Label& customTitleLabel() { return *customTitleLabel_; }
    const ui::Label& customTitleLabel() const { return *customTitleLabel_; }
    const std::string& customTitle() const { return customTitleLabel_->text(); }
    void setCustomTitle(std::string title) { customTitleLabel_->setText(std::move(title)); }

    std::string describe() const override;

private:
    std::shared_ptr<ui::Label> customTitleLabel_;
};
