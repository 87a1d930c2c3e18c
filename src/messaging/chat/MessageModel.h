#pragma once

#include "platform/services/ImMessage.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <optional>
#include <string>

// The view record of one chat message, made by `MessageModelManager::modelWithMessage` and owned by the chat
// screen's rows. `status` is 1 sending, 2 delivered, 3 failed (every message not the pupil's own is 2).
// `isSender` puts the row on the pupil's own side; `isPK` marks a challenge message. Media fields count by
// `type` (1 text, 2 picture, 3 video, 4 location, 5 voice); `localPath` is a picture's file, a video's
// thumbnail or a voice's recording. `isPlaying` and `isPlayed` are the voice playback state.
struct MessageModel {
    int type = 0;
    int status = 0;
    bool isSender = false;
    bool isRead = false;
    bool isChatGroup = false;
    bool isBoy = false;
    bool isPK = false;
    std::string messageId;
    std::string headImageURL;
    std::string nickName;
    std::string username;
    std::string content;
    svc::ImSize size;
    svc::ImSize thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    std::optional<ui::Image> image;
    std::optional<ui::Image> thumbnailImage;
    std::string localPath;
    std::string remotePath;
    std::int64_t time = 0;
    bool isPlaying = false;
    bool isPlayed = false;
    std::string address;
    double latitude = 0;
    double longitude = 0;
    svc::ImMessageBody messageBody;
    svc::ImMessage message;

    // The voice object of a voice message is its first body.
    const svc::ImMessageBody& chatVoice() const { return messageBody; }
};
