#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
} // namespace ui

// A book of the shelf or of the school list: the cover with a spinner over it while it loads, the name in
// bold, the description, an arrow at the right and an optional line at the top.
class MainBookListCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "MainBookListCell";
    static double rowHeight();

    MainBookListCell();

    ui::ImageView& bookImageView() { return *cover_; }
    ui::Label& bookNameLabel() { return *name_; }
    // The name on one line, or on two before its end is cut.
    void setBookName(const std::string& name);
    static ui::Font nameFont();
    ui::Label& descriptionLabel() { return *description_; }
    ui::ActivityIndicatorView& spinner() { return *spinner_; }
    void startLoadingAnimation();
    void stopLoadingAnimation();
    void setShowTopLine(bool show);
    bool showsTopLine() const;

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ImageView> cover_, arrow_, line_;
    std::shared_ptr<ui::ActivityIndicatorView> spinner_;
    std::shared_ptr<ui::Label> name_, description_;
};
