#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>

// The share menu beside a work (107 × 87): "本校分享" and "微信分享", each raising its routed event with the work.
class YCShareView : public ui::View {
public:
    static constexpr double kWidth = 107, kHeight = 87;

    YCShareView();

    void setVoiceModel(const YCVoiceModel& model) { voiceModel_ = model; }
    const YCVoiceModel& voiceModel() const { return voiceModel_; }
    // A menu button, told by its title.
    void shareAction(ui::Button& button);

private:
    YCVoiceModel voiceModel_;
};
