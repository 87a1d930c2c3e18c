#include "imtool/ImToolSession.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/ImService.h"
#include "platform/services/im/ImMessageStore.h"
#include "platform/services/im/XmppTransport.h"

#include <algorithm>
#include <chrono>

namespace imtool {

std::shared_ptr<ImToolSession> ImToolSession::signIn(const svc::XmppSettings& settings, const std::string& user,
                                                     const std::string& password, Seconds timeout)
{
    std::shared_ptr<ImToolSession> session(new ImToolSession);
    session->user_ = user;
    // A run of the tool hears only what comes from now on: its scratch store starts its place in the server's
    // archive after this moment, not at the archive's start as a new home of the application does. The server's
    // archive times its texts to the whole second, so the place is the second after the next whole one: a text
    // an earlier run received in this second is not fetched again (what comes from now on arrives live or from
    // the offline store, not through the archive).
    if (const auto file = svc::ImMessageStore::fileFor(user)) {
        const auto now = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
        const auto place = std::chrono::duration_cast<std::chrono::milliseconds>(now + std::chrono::seconds(1));
        if (auto store = svc::ImMessageStore::open(*file)) store->saveAll({}, svc::ImArchiveMarker{{}, place.count()});
    }
    session->im_ = svc::ImService::make(svc::XmppTransport::make(settings));
    session->im_->addListener(session);
    std::optional<std::optional<svc::ImError>> outcome;
    session->im_->login(user, password, [&outcome](std::optional<svc::ImLoginInfo>, std::optional<svc::ImError> error) {
        outcome = error;
    });
    if (!waitFor([&] { return outcome.has_value(); }, timeout))
        throw ImToolError(user + " could not sign in: the IM server did not answer");
    if (*outcome) throw ImToolError(user + " could not sign in: " + (*outcome)->description);
    return session;
}

ImToolSession::~ImToolSession()
{
    if (im_) im_->removeListener(this);
}

bool ImToolSession::waitFor(const std::function<bool()>& condition, Seconds timeout)
{
    return fnd::RunLoop::main()->runUntil(condition, timeout);
}

svc::ImMessage ImToolSession::sendAndWait(const svc::ImMessage& draft, Seconds timeout)
{
    const svc::ImMessage message = im_->sendMessage(draft);
    const auto answered = [&]() -> const svc::ImMessage* {
        const auto found = std::find_if(sent_.begin(), sent_.end(), [&](const svc::ImMessage& sent) {
            return sent.messageId == message.messageId && sent.deliveryState != svc::ImDeliveryState::Sending;
        });
        return found == sent_.end() ? nullptr : &*found;
    };
    if (message.deliveryState != svc::ImDeliveryState::Failed) waitFor([&] { return answered() != nullptr; }, timeout);
    const svc::ImMessage* done = answered();
    if (!done || done->deliveryState != svc::ImDeliveryState::Delivered) {
        const auto why = sendErrors_.find(message.messageId);
        throw ImToolError("the message to " + draft.chatter + " was not delivered to the IM server" +
                          (why == sendErrors_.end() ? std::string() : ": " + why->second));
    }
    return *done;
}

void ImToolSession::sendAllAndWait(const std::vector<svc::ImMessage>& drafts, Seconds timeout)
{
    // In rounds of a few hundred: the server confirms what it took with one answer behind them, which must not
    // wait behind thousands.
    constexpr std::size_t kRound = 500;
    std::vector<std::string> ids;
    for (std::size_t first = 0; first < drafts.size(); first += kRound) {
        for (std::size_t i = first; i < std::min(drafts.size(), first + kRound); ++i)
            ids.push_back(im_->sendMessage(drafts[i]).messageId);
        const auto allAnswered = [&] {
            return std::all_of(ids.begin() + std::ptrdiff_t(first), ids.end(),
                               [&](const std::string& id) { return answered_.count(id) > 0; });
        };
        waitFor(allAnswered, timeout);
        for (const auto& id : ids)
            if (!answered_.count(id) || sendErrors_.count(id))
                throw ImToolError("a message was not delivered to the IM server" +
                                  (sendErrors_.count(id) ? ": " + sendErrors_.at(id) : std::string()));
    }
}

void ImToolSession::buddyOperation(const std::function<void(std::function<void(std::optional<svc::ImError>)>)>& operation,
                                   const std::string& what, Seconds timeout)
{
    std::optional<std::optional<svc::ImError>> outcome;
    operation([&outcome](std::optional<svc::ImError> error) { outcome = error; });
    if (!waitFor([&] { return outcome.has_value(); }, timeout)) throw ImToolError(what + ": the IM server did not answer");
    if (*outcome) throw ImToolError(what + ": " + (*outcome)->description);
}

void ImToolSession::didSendMessage(const svc::ImMessage& message, const std::optional<svc::ImError>& error)
{
    if (error) sendErrors_[message.messageId] = error->description;
    sent_.push_back(message);
    answered_.insert(message.messageId);
}

void ImToolSession::didReceiveMessage(const svc::ImConversation&, const svc::ImMessage& message)
{
    received.push_back(message);
}

void ImToolSession::didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message)
{
    requests.push_back({userName, message});
}

} // namespace imtool
