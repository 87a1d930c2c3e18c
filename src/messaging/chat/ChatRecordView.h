#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

// The overlay while the pupil holds the talk button: a microphone and the hint to slide away to cancel
// (or to let go to cancel once the finger has left the button).
class ChatRecordView : public ui::View {
public:
    // The overlay's side (larger on a tablet, with its microphone and hint).
    static double side();

    ChatRecordView();

    void setWillCancel(bool willCancel);
    ui::Label& textLabel() { return *text_; }
    ui::ImageView& microphone() { return *microphone_; }

private:
    std::shared_ptr<ui::ImageView> microphone_;
    std::shared_ptr<ui::Label> text_;
};
