#pragma once

#include <string>

namespace ui {
class View;
}

// What the chat's input bar reports to its screen.
class ChatToolBarDelegate {
public:
    virtual ~ChatToolBarDelegate() = default;
    virtual void didSendText(const std::string& text) = 0;
    // Hold-to-talk went down; `recordView` is the bar's recording overlay.
    virtual void didStartRecordingVoiceAction(ui::View& recordView) = 0;
    virtual void didCancelRecordingVoiceAction() = 0;
    virtual void didFinishRecordingVoiceAction() = 0;
    virtual void inputTextViewWillBeginEditing() {}
    virtual void didChangeFrameToHeight(double) {}
};
