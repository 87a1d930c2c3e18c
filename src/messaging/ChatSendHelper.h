#pragma once

#include "messaging/ChatImageOptions.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/Bitmap.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// Turns a text, a picture or a recorded voice into one IM message with exactly one body and hands it to the
// installed IM client, which stores it and sends it; the message comes back at once, `Sending` (or `Failed`
// when it could not even be made). Texts travel with their emoji as codes; pictures as JPEG files of our
// own name in the account's IM caches. The encryption flag is accepted for the callers' sake: the service
// has none.
class ChatSendHelper {
public:
    static svc::ImMessage sendTextMessageWithString(const std::string& text, const std::string& toUsername,
                                                    bool isChatGroup, bool requireEncryption, const nlohmann::json& ext);
    static svc::ImMessage sendImageMessageWithImage(const ui::Bitmap& picture, const std::string& toUsername,
                                                    bool isChatGroup, bool requireEncryption, const nlohmann::json& ext);
    static svc::ImMessage sendVoice(const svc::ImMessageBody& voice, const std::string& toUsername, bool isChatGroup,
                                    bool requireEncryption, const nlohmann::json& ext);
    static svc::ImMessage sendMessage(const std::string& toUsername, const svc::ImMessageBody& body, bool isChatGroup,
                                      bool requireEncryption, const nlohmann::json& ext);
};
