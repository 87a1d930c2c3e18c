#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// Hears the back button of a test screen's title bar.
class YCTitleViewDelegate {
public:
    virtual ~YCTitleViewDelegate() = default;
    virtual void YCTitleViewBackButtonClick() {}
};

// The title bar of the test screens: background picture, centred bold title and a back button. Its parts
// exist only when it is loaded from its layout; a bar made in code with a frame alone has none.
class YCTitleView : public ui::View {
public:
    using View::View;
    // The bar as its layout builds it, with its three parts.
    static std::shared_ptr<YCTitleView> loaded(ui::Rect frame);

    // Nothing for no text; otherwise the label shows it and titleString keeps it.
    void setTitleLabelWhithText(const std::optional<std::string>& text);
    void backButtonAction();

    const std::string& titleString() const { return titleString_; }
    ui::Label* titleLabel() const { return titleLabel_.get(); }
    ui::Button* backButton() const { return backButton_.get(); }
    ui::ImageView* background() const { return background_.get(); }
    std::weak_ptr<YCTitleViewDelegate> delegate;

    void layoutSubviews() override;

private:
    void buildParts();

    std::shared_ptr<ui::ImageView> background_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_;
    std::string titleString_;
};
