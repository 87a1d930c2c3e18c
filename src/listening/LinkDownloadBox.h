#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class ProgressView;
} // namespace ui

// The box of a download from a scanned link, centred on the screen's window over a dark cover on the screen:
// "扫描成功", the material's name, its size, a progress bar with the share done, and a button that reads "取消"
// while it runs and "完成" when it is done. Built once and shown again for each download.
class LinkDownloadBox : public ui::View {
public:
    static constexpr const char* kUnknownSize = "大小:计算中...";
    static constexpr const char* kDone = "       下载成功";

    static std::shared_ptr<LinkDownloadBox> make();

    // Shows the box for a new download of `name`, the cover over `screen`.
    void show(ui::View& screen, const std::string& name);
    // The size known from the reply (0 when the reply gave none) and the share written.
    void setProgress(std::int64_t totalBytes, double fraction);
    void showDone();
    void hide();
    bool isShown() const { return superview() != nullptr; }
    bool isDone() const;

    ui::Label& nameLabel() { return *nameLabel_; }
    ui::Label& sizeLabel() { return *sizeLabel_; }
    ui::Label& progressLabel() { return *progressLabel_; }
    ui::ProgressView& progressView() { return *progressView_; }
    ui::ImageView& doneImageView() { return *doneImageView_; }
    ui::Button& cancelBtn() { return *cancelBtn_; }
    ui::View& coverView() { return *coverView_; }
    // The button was pressed (either title).
    std::function<void()> onButton;

private:
    LinkDownloadBox();
    void build();

    std::shared_ptr<ui::View> coverView_;
    std::shared_ptr<ui::Label> nameLabel_, sizeLabel_, progressLabel_;
    std::shared_ptr<ui::ProgressView> progressView_;
    std::shared_ptr<ui::ImageView> doneImageView_;
    std::shared_ptr<ui::Button> cancelBtn_;
};
