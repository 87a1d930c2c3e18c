/*
 * Reports failures through the main run loop, so completions arrive there whatever thread made the
 * request. An empty completion is dropped before posting, because calling an empty std::function
 * throws.
 */
#include "platform/services/UnavailableImClient.h"

#include "platform/foundation/RunLoop.h"

namespace svc {

void UnavailableImClient::login(const std::string&, const std::string&, LoginCompletion completion)
{
    if (!completion) return;
    fnd::RunLoop::main()->post([completion = std::move(completion)] {
        completion(std::nullopt, ImError{kUnavailable});
    });
}

std::optional<ImError> UnavailableImClient::importDataToNewDatabase()
{
    return ImError{kUnavailable};
}

void UnavailableImClient::logoff(bool, LogoffCompletion completion)
{
    if (!completion) return;
    // Logging off succeeds: nobody is signed in, so the completion gets no error.
    fnd::RunLoop::main()->post([completion = std::move(completion)] { completion(std::nullopt); });
}

ImMessage UnavailableImClient::sendMessage(const ImMessage& draft)
{
    // The failure is in the returned copy, not in a callback. The draft's other fields are kept,
    // and the caller's own message is unchanged.
    ImMessage failed = draft;
    failed.deliveryState = ImDeliveryState::Failed;
    return failed;
}

void UnavailableImClient::fetchMessageAttachment(const ImMessage& message, FetchProgress, FetchCompletion completion)
{
    // An attachment fails exactly as a thumbnail does; the progress callback is not used.
    fetchMessageThumbnail(message, std::move(completion));
}

void UnavailableImClient::fetchMessageThumbnail(const ImMessage& message, FetchCompletion completion)
{
    if (!completion) return;
    // The message is captured by value, since the caller's reference may be gone when the loop
    // runs this.
    fnd::RunLoop::main()->post([completion = std::move(completion), message] { completion(message, ImError{kUnavailable}); });
}

void UnavailableImClient::stopRecordingAudio(RecordCompletion completion)
{
    if (!completion) return;
    fnd::RunLoop::main()->post([completion = std::move(completion)] { completion(std::nullopt, ImError{kUnavailable, 1032}); });
}

void UnavailableImClient::fetchBuddyList(BuddyListCompletion completion)
{
    if (!completion) return;
    fnd::RunLoop::main()->post([completion = std::move(completion)] { completion({}, ImError{kUnavailable}); });
}

void UnavailableImClient::fail(BuddyCompletion completion)
{
    if (!completion) return;
    fnd::RunLoop::main()->post([completion = std::move(completion)] { completion(ImError{kUnavailable}); });
}

} // namespace svc
