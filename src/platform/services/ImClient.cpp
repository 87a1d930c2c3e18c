/*
 * Holds the process-wide client in a static that setShared() never leaves null, so shared() can
 * dereference it unchecked.
 */
#include "platform/services/ImClient.h"

#include "platform/services/UnavailableImClient.h"

#include <utility>

namespace svc {
namespace {

std::shared_ptr<ImClient>& installed()
{
    static std::shared_ptr<ImClient> client = std::make_shared<UnavailableImClient>();
    return client;
}

} // namespace

std::vector<ImMessage> ImClient::loadMessagesWithExt(const ImConversation& conversation, bool unreadOnly)
{
    std::vector<ImMessage> found = loadAllMessages(conversation);
    // Filters the whole history in place, keeping its order. Only a null ext drops a message: an
    // empty object {} still counts as one.
    std::erase_if(found, [&](const ImMessage& message) { return message.ext.is_null() || (unreadOnly && message.isRead); });
    return found;
}

ImClient& ImClient::shared()
{
    return *installed();
}

void ImClient::setShared(std::shared_ptr<ImClient> client)
{
    installed() = client ? std::move(client) : std::make_shared<UnavailableImClient>();
}

} // namespace svc
