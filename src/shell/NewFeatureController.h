#pragma once

#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class PageControl;
class ScrollView;
} // namespace ui

// The first-run pages: two full-page pictures side by side in a paging scroll view with a page control,
// each with a title and a few words on what the application does; the second page's start button
// takes the pages away and runs `callBack`.
class NewFeatureController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr const char* kStartName = "开始使用";

    NewFeatureController();

    std::function<void()> callBack;

    // The picture of page `page` (1 or 2) on the current device.
    static std::string pictureName(int page);
    void startBtnAction();

    ui::ScrollView* scroll() const { return scroll_.get(); }
    ui::PageControl* pageControl() const { return pageControl_.get(); }
    ui::Button* startButton() const { return startButton_.get(); }

    void scrollViewDidEndDecelerating(ui::ScrollView& view) override;
    void scrollViewDidEndDragging(ui::ScrollView& view, bool willDecelerate) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void layoutPages();
    void updatePage(const ui::ScrollView& view);

    std::shared_ptr<ui::ScrollView> scroll_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::Button> startButton_;
    std::vector<std::shared_ptr<ui::Label>> titles_, words_;
};
