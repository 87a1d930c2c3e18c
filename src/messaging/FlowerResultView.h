#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
} // namespace ui

// The result of sending flowers, over the whole personal page (black at 0.35 opacity): a panel with the
// flower picture, "送花成功!" in black or "送花失败!" in red with a description, and "确定", which closes it.
class FlowerResultView : public ui::View {
public:
    static constexpr double kFadeSeconds = 0.8;

    explicit FlowerResultView(ui::Rect frame);

    // Fills the panel for a success or a failure.
    void setSucceeded(bool succeeded);
    // Fades in over kFadeSeconds and comes to the front; fades out, goes to the back and hides.
    void fadeIn();
    void fadeOut(std::function<void()> done);
    void setOnClose(std::function<void()> close) { onClose_ = std::move(close); }

    ui::Label& sendFlowerLable() { return *result_; }
    ui::Label& discriptionLable() { return *description_; }
    ui::ImageView& flowerImageView() { return *image_; }

private:
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Label> result_, description_;
    std::shared_ptr<ui::Button> close_;
    std::function<void()> onClose_;
};
