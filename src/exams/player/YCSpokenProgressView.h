#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The strip of a spoken group: the paper audio's bar with "now/length", and the preparation or recording bar
// with its picture, its kind ("准备时间" or "录音时间") and the seconds left.
class YCSpokenProgressView : public ui::View {
public:
    // The strip's height (taller on a tablet, with its times and picture).
    static double height();

    static std::shared_ptr<YCSpokenProgressView> loaded(ui::Rect frame);

    void setTestProgressViewProgress(double progress, bool animated, const std::string& timeString);
    void setPerpareProgressViewProgress(double progress, bool animated);
    void setPerpareLabelText(const std::string& text);
    void setPerpareProgressViewProgressHidden(bool hidden);
    // The recording look (label "录音时间", the recording picture); the bar's orange fill follows one second
    // later, or goes clear when `recording` is false.
    void setPerpareImageViewImageChanged(bool recording);

    ui::ProgressView& perpareProgress() { return *perpareProgress_; }
    ui::ProgressView& testProgress() { return *testProgress_; }
    ui::ImageView& perpareImageView() { return *perpareImageView_; }
    ui::Label& testProgressLabel() { return *testProgressLabel_; }
    ui::Label& typeLabel() { return *typeLabel_; }
    ui::Label& perpareLabel() { return *perpareLabel_; }

    void layoutSubviews() override;

private:
    using View::View;
    void buildParts();

    std::shared_ptr<ui::ProgressView> perpareProgress_, testProgress_;
    std::shared_ptr<ui::ImageView> perpareImageView_;
    std::shared_ptr<ui::Label> testProgressLabel_, typeLabel_, perpareLabel_;
};
