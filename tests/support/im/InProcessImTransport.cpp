/*
 * Passes each client call to the server together with the signed-in user name, and brings results
 * back on the main run loop. The server does its work during the call, so it happens even when no
 * `done` is given, except for a roster fetch. The server sets and clears `user_`, and that name
 * alone decides whether the transport counts as connected.
 */
#include "support/im/InProcessImTransport.h"

#include "platform/foundation/RunLoop.h"
#include "support/im/InProcessImServer.h"

namespace testsupport {

// The transport keeps the server alive; the server holds its sessions weakly, so the two form no
// cycle.
InProcessImTransport::InProcessImTransport(std::shared_ptr<InProcessImServer> server) : server_(std::move(server)) {}

void InProcessImTransport::post(std::function<void(svc::ImTransportEvents&)> event)
{
    // A transport destroyed before the loop runs gets no event. Being signed out does not stop
    // one, which is how the loss of connection still arrives after the user is cleared.
    fnd::RunLoop::main()->post([weak = weak_from_this(), event = std::move(event)] {
        if (auto self = weak.lock()) self->report(event);
    });
}

void InProcessImTransport::answer(Done done, std::optional<svc::ImError> error)
{
    // Static and tied to no transport, so a result is still told after the transport is gone.
    if (!done) return;
    fnd::RunLoop::main()->post([done = std::move(done), error = std::move(error)] { done(error); });
}

void InProcessImTransport::connect(const std::string& userName, const std::string& password, Done done)
{
    server_->connect(shared_from_this(), userName, password, std::move(done));
}

void InProcessImTransport::disconnect(Done done)
{
    server_->disconnect(*this);
    // Succeeds even when nobody was signed in, and posts no connection event.
    answer(std::move(done), std::nullopt);
}

void InProcessImTransport::send(const svc::ImMessage& message, Done done)
{
    answer(std::move(done), server_->send(user_, message));
}

void InProcessImTransport::fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done)
{
    std::optional<svc::ImError> error;
    svc::ImArchivePage page = server_->archivePage(user_, afterId, sinceMs, most, error);
    if (done) fnd::RunLoop::main()->post([done = std::move(done), page = std::move(page), error] { done(page, error); });
}

void InProcessImTransport::fetchRoster(RosterDone done)
{
    if (!done) return;
    // Roster and connection state are both taken at the time of the call; signing out before the
    // loop runs does not change the answer.
    auto roster = server_->roster(user_);
    const bool connected = isConnected();
    const bool withheld = server_->rostersWithheld();
    fnd::RunLoop::main()->post([done = std::move(done), roster = std::move(roster), connected, withheld] {
        if (!connected)
            done({}, svc::ImError{"not connected"});
        else if (withheld)
            done({}, svc::ImError{"the roster did not come"});
        else
            done(roster, std::nullopt);
    });
}

void InProcessImTransport::requestBuddy(const std::string& userName, const std::string& message, Done done)
{
    answer(std::move(done), server_->requestBuddy(user_, userName, message));
}

void InProcessImTransport::acceptBuddy(const std::string& userName, Done done)
{
    answer(std::move(done), server_->acceptBuddy(user_, userName));
}

void InProcessImTransport::rejectBuddy(const std::string& userName, const std::string& reason, Done done)
{
    answer(std::move(done), server_->rejectBuddy(user_, userName, reason));
}

void InProcessImTransport::removeBuddy(const std::string& userName, Done done)
{
    answer(std::move(done), server_->removeBuddy(user_, userName));
}

void InProcessImTransport::upload(const std::filesystem::path& file, Progress progress, UploadDone done)
{
    server_->upload(user_, file, std::move(progress), std::move(done));
}

void InProcessImTransport::download(const std::string& remotePath, const std::filesystem::path& destination,
                                    Progress progress, Done done)
{
    server_->download(user_, remotePath, destination, std::move(progress), std::move(done));
}

} // namespace testsupport
