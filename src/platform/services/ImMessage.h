#pragma once

#include "platform/services/ImMessageBody.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace svc {

// Where one of the signed-in user's own messages stands: 1 on its way, 2 delivered, 3 failed.
enum class ImDeliveryState { Sending = 1, Delivered = 2, Failed = 3 };

// One message of a conversation. `from` is the sender's IM user name and `chatter` the conversation's
// other side (the receiver of one's own messages, the sender of a received one, the group of a group
// message, whose sender is then `groupSenderName`). `ext` holds the message's extension (an object), null
// when it has none; `text` is the text of its last body; `timestamp` is when it was sent, in milliseconds
// since 1970. Received messages are always `Delivered`.
struct ImMessage {
    std::string messageId;
    std::string from;
    bool isRead = false;
    nlohmann::json ext;
    std::string text;
    std::int64_t timestamp = 0;
    std::string chatter{};
    std::string groupSenderName{};
    bool isGroup = false;
    std::vector<ImMessageBody> bodies{};
    ImDeliveryState deliveryState = ImDeliveryState::Delivered;
    // Of a received message: the id the server's archive gave it, when the server told it; never stored.
    std::string archiveId{};

    // The first body, or an empty text body when there is none.
    ImMessageBody firstBody() const { return bodies.empty() ? ImMessageBody::textBody(text) : bodies.front(); }
};

} // namespace svc
