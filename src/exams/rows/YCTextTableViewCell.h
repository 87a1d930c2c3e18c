/*
 * Offers a row of fixed height and gives callers direct access to its picture and text, which the
 * constructor leaves without content.
 */
#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of layouts only: a selection picture and a text; always 45 high.
class YCTextTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCTextTableViewCell";
    static constexpr double kHeight = 45;
    YCTextTableViewCell();
    // Ignores its argument, whatever the type, so an item's content never changes the height.
    template <class Any>
    static double heightOfCellWhitDictionary(const Any&) { return kHeight; }
    ui::ImageView& selectedimageView() { return *selectedimageView_; }
    ui::Label& questionLabel() { return *questionLabel_; }

private:
    std::shared_ptr<ui::ImageView> selectedimageView_;
    std::shared_ptr<ui::Label> questionLabel_;
};
