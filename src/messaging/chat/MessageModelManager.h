#pragma once

#include "messaging/chat/MessageModel.h"
#include "platform/services/ImMessage.h"

#include <memory>

// Turns IM messages into chat message models. Safe off the main thread: it reads the IM login, the user
// defaults and the account's name, and may ask the IM client to store a voice message's new ext.
class MessageModelManager {
public:
    MessageModelManager() = delete;

    static std::shared_ptr<MessageModel> modelWithMessage(const svc::ImMessage& message);
    // The side of a challenge message: NO on a "pk" that does not parse or a result of -2, YES on 3, else
    // whether the payload's "toName" is the account's user name.
    static bool isSenderWithPKMessage(const svc::ImMessage& message);
    // Whether a message counts as a challenge: its ext has "pk" and it comes from a notice sender (or from
    // the pupil's own IM account). A pupil's "pk" is plain chat.
    static bool carriesChallenge(const svc::ImMessage& message, const std::string& loginUserName);
};
