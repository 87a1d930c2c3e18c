#pragma once

#include "platform/ui/View.h"
#include "practice/ExerciseModeViewDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {
class Button;
class Control;
class ImageView;
}  // namespace ui

// The practice mode picker laid over the follow-read screen: a shade and a panel listing the six modes,
// with a check mark on the mode in force. A tap on a row moves the mark, reports the row's mode 0.2 s
// later and closes the picker; a tap on the shade closes it. One instance serves the whole process, so it
// holds its delegate weakly.
class ExerciseModeView_2 : public ui::View {
public:
    static constexpr double kAnimationDuration = 0.2;
    // A row's tag is its mode plus this.
    static constexpr int kTagOffset = 208;

    struct Row {
        const char* title;
        int mode;
    };
    // The rows, top to bottom.
    static const std::vector<Row>& rows();

    // Made on first use (the initialisation is locked), with the screen's bounds and no content yet.
    static std::shared_ptr<ExerciseModeView_2> sharedInstance();

    void setDelegate(const std::shared_ptr<ExerciseModeViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ExerciseModeViewDelegate> delegate() const { return delegate_.lock(); }
    std::int64_t modeType() const { return modeType_; }
    // Stores the value and rebuilds the content.
    void setModeType(std::int64_t modeType);

    // Opens the panel and puts the check mark on the row of the stored practice mode.
    void show();
    // Closes the panel and leaves the superview when the animation ends.
    void hide();
    // A row's tap.
    void didSelectedMode(ui::Control& row);

    ui::View& shadowView() { return *shadowView_; }
    ui::ImageView& bgImageView() { return *bgImageView_; }
    // The check mark, once placed.
    ui::ImageView* selectedView() const { return selectedView_.get(); }
    // The row button of `mode`, if listed.
    ui::Button* rowOfMode(int mode) const;

    std::string describe() const override { return "ExerciseModeView_2"; }

private:
    struct Geometry;
    static const Geometry& geometry();

    ExerciseModeView_2();
    void initView();
    void addRows();
    void initSelectedItem();
    void placeMark(const ui::View& row);

    std::weak_ptr<ExerciseModeViewDelegate> delegate_;
    std::int64_t modeType_ = 0;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::ImageView> selectedView_;
    std::vector<std::shared_ptr<ui::Button>> rowButtons_;
};
