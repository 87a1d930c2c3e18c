#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

// A view of layouts only: a content view of the view's size holding a picture.
class YCListeningTableView : public ui::View {
public:
    explicit YCListeningTableView(ui::Rect frame);
    ui::View& contentView() { return *contentView_; }
    ui::ImageView& tableImageView() { return *tableImageView_; }

private:
    std::shared_ptr<ui::View> contentView_;
    std::shared_ptr<ui::ImageView> tableImageView_;
};
