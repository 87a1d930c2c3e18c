#pragma once

#include "platform/ui/ActionSheet.h"
#include "platform/ui/View.h"
#include "practice/ExerciseSettingViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ImageView;
class Label;
class Switch;
}  // namespace ui

// The practice settings popup laid over the follow-read screen: the translation switch, the pass score,
// the default activity of the home screen and the strictness, filled from the stored settings when the
// popup is made. The three labels hold the edits until "保存" writes them; a tap on the shade discards
// them. The follow-read screen makes a new popup at every opening.
class ExerciseSettingView_2 : public ui::View, public ui::ActionSheetDelegate {
public:
    static constexpr double kAnimationDuration = 0.2;
    static constexpr int kPassScoreSheetTag = 101;
    static constexpr int kDefaultActivitySheetTag = 102;
    static constexpr int kStrictnessSheetTag = 103;

    ExerciseSettingView_2();

    void setDelegate(const std::shared_ptr<ExerciseSettingViewDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<ExerciseSettingViewDelegate> delegate() const { return delegate_.lock(); }

    void show();
    // Closes the panel and leaves the superview when the animation ends; the edits are not written.
    void hide();
    // The taps on the pass-score, default-activity and strictness rows.
    void showGuoGuanChengJiGesture();
    void showMoRenGesture();
    void showStrictDegree();
    // Writes the edits, hides, then tells the delegate.
    void saveAction();

    // ui::ActionSheetDelegate
    void actionSheetClickedButton(ui::ActionSheet& sheet, int index) override;

    ui::View& shadowView() { return *shadowView_; }
    ui::ImageView& bgImageView() { return *bgImageView_; }
    ui::Switch& translateSwitch() { return *translateSwitch_; }
    ui::Label& passScoreLabel() { return *chengji_; }
    ui::Label& defaultActivityLabel() { return *moren_; }
    ui::Label& strictnessLabel() { return *strict_; }
    ui::Button& saveButton() { return *saveButton_; }

    std::string describe() const override { return "ExerciseSettingView_2"; }

private:
    struct Geometry;
    static const Geometry& geometry();

    void initView();
    void addRows();
    // A row with its caption and a value label; a tap on the row runs `pick`.
    std::shared_ptr<ui::Label> addRow(int row, const std::string& caption, void (ExerciseSettingView_2::*pick)());
    void showSheet(int tag, std::vector<std::string> titles);
    ui::Label* labelOfSheet(int tag) const;

    std::weak_ptr<ExerciseSettingViewDelegate> delegate_;
    std::shared_ptr<ui::View> shadowView_;
    std::shared_ptr<ui::ImageView> bgImageView_;
    std::shared_ptr<ui::Switch> translateSwitch_;
    std::shared_ptr<ui::Label> chengji_, moren_, strict_;
    std::shared_ptr<ui::Button> saveButton_;
};
