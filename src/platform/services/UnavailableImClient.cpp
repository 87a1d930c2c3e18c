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
    fnd::RunLoop::main()->post([completion = std::move(completion)] { completion(std::nullopt); });
}

} // namespace svc
