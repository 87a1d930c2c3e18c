#pragma once

#include "messaging/chat/MessageModel.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class PhotoBrowserViewController;
}

// The chat's shared reader, one for the process: shows chat pictures full screen in a photo browser
// presented over the application's root container, and keeps which voice message plays so that a tap starts
// it, a second tap stops it and a tap on another switches. The first playing of a voice message marks its
// stored ext "isPlayed". Main thread only.
class MessageReadManager {
public:
    using UpdateCompletion = std::function<void(std::shared_ptr<MessageModel> before, std::shared_ptr<MessageModel> now)>;

    static MessageReadManager& defaultManager();

    // Shows the pictures (file paths or addresses) in the browser; an empty list shows the last ones again.
    void showBrowserWithImages(const std::vector<std::string>& images);
    const std::vector<std::string>& photos() const { return photos_; }

    // True when `model` now plays; false when it is no voice (no completion then) or the tap stopped it.
    bool prepareMessageAudioModel(const std::shared_ptr<MessageModel>& model, const UpdateCompletion& completion);
    // The model that was playing, or null.
    std::shared_ptr<MessageModel> stopMessageAudioModel();
    const std::shared_ptr<MessageModel>& audioMessageModel() const { return audioMessageModel_; }

private:
    MessageReadManager() = default;
    static void markPlayed(MessageModel& model);

    std::vector<std::string> photos_;
    std::shared_ptr<MessageModel> audioMessageModel_;
};
