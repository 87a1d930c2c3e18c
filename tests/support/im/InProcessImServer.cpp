/*
 * Changes accounts, rosters and stored files at once, during the call, while what clients hear is
 * posted to the main run loop. Calls from a transport carry its signed-in user name, and an empty
 * name means signed out. Messages and friend requests pass through `deliver`, which hands them to
 * the live session or queues them on the account until the next `connect`. Ending a session
 * therefore clears both the account's pointer and the transport's user.
 */
#include "support/im/InProcessImServer.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace testsupport {
namespace {

using svc::ImError;
using Events = svc::ImTransportEvents;

std::optional<ImError> error(const char* description) { return ImError{description}; }

} // namespace

void InProcessImServer::addAccount(const std::string& userName, const std::string& password)
{
    accounts_[userName].password = password;
}

void InProcessImServer::deleteAccount(const std::string& userName)
{
    // The removal is posted first, as no transport can be found for the user once `endSession` has
    // run. That call in turn needs the account still in the map.
    if (auto live = session(userName)) live->post([](Events& e) { e.transportAccountRemoved(); });
    endSession(userName);
    accounts_.erase(userName);
    for (const auto& buddy : roster_.of(userName)) {
        roster_.remove(userName, buddy.userName);
        tellRoster(buddy.userName);
    }
    // Also clears requests others had sent to this user, which `of` does not list.
    roster_.forget(userName);
}

std::shared_ptr<svc::ImTransport> InProcessImServer::makeTransport()
{
    return std::make_shared<InProcessImTransport>(shared_from_this());
}

std::shared_ptr<InProcessImTransport> InProcessImServer::session(const std::string& userName) const
{
    const auto found = accounts_.find(userName);
    if (found == accounts_.end()) return nullptr;
    auto live = found->second.session.lock();
    // A transport that connects again under another name leaves its old account still pointing at
    // it. Comparing names keeps that account from taking the session for its own.
    return live && live->user() == userName ? live : nullptr;
}

void InProcessImServer::endSession(const std::string& userName)
{
    auto live = session(userName);
    if (!live) return;
    live->post([](Events& e) { e.transportConnectionChanged(false); });
    live->setUser({});
    accounts_[userName].session.reset();
}

void InProcessImServer::dropConnection(const std::string& userName) { endSession(userName); }

svc::ImFollowState InProcessImServer::followState(const std::string& user, const std::string& buddy) const
{
    return roster_.followState(user, buddy);
}

std::size_t InProcessImServer::queuedFor(const std::string& userName) const
{
    const auto found = accounts_.find(userName);
    return found == accounts_.end() ? 0 : found->second.waiting.size();
}

// Sessions ------------------------------------------------------------------------------------------------

void InProcessImServer::connect(const std::shared_ptr<InProcessImTransport>& transport, const std::string& userName,
                                const std::string& password, svc::ImTransport::Done done)
{
    if (!reachable_) {
        InProcessImTransport::answer(std::move(done), svc::ImError{"the IM server cannot be reached", svc::kImServerUnreachable});
        return;
    }
    const auto found = accounts_.find(userName);
    if (found == accounts_.end() || found->second.password != password) {
        InProcessImTransport::answer(std::move(done), error("wrong user name or password"));
        return;
    }
    // A second client for the same user ends the first one's session. The same transport
    // connecting again is not thrown out and simply runs through the sign-in below.
    if (auto earlier = session(userName); earlier && earlier != transport) {
        earlier->post([](Events& e) { e.transportLoggedInElsewhere(); });
        endSession(userName);
    }
    Account& account = found->second;
    account.session = transport;
    transport->setUser(userName);
    // Posted in this order: the result, connected, the roster unless withheld, then the waiting
    // deliveries between began and ended. Both markers are posted even when nothing waited.
    InProcessImTransport::answer(std::move(done), std::nullopt);
    transport->post([](Events& e) { e.transportConnectionChanged(true); });
    tellRoster(userName); // as a real server answers the roster asked for at every connection
    transport->post([](Events& e) { e.transportOfflineDeliveryBegan(); });
    for (const auto& waiting : account.waiting) hand(*transport, waiting);
    account.waiting.clear();
    transport->post([](Events& e) { e.transportOfflineDeliveryEnded(); });
}

void InProcessImServer::disconnect(InProcessImTransport& transport)
{
    // Already signed out, perhaps by `endSession`. Going on would create an account under the
    // empty name.
    if (transport.user().empty()) return;
    accounts_[transport.user()].session.reset();
    transport.setUser({});
}

void InProcessImServer::deliver(const std::string& userName, Delivery delivery)
{
    if (auto live = session(userName))
        hand(*live, delivery);
    else
        accounts_[userName].waiting.push_back(std::move(delivery));
}

void InProcessImServer::hand(InProcessImTransport& session, const Delivery& delivery)
{
    // The presence of `message` picks the kind. The closures hold copies, because `connect` clears
    // the queue before the loop runs them.
    if (delivery.message)
        session.post([message = *delivery.message](Events& e) { e.transportReceivedMessage(message); });
    else
        session.post([delivery](Events& e) { e.transportBuddyRequest(delivery.applicant, delivery.requestMessage); });
}

// Messages ------------------------------------------------------------------------------------------------

std::optional<ImError> InProcessImServer::send(const std::string& from, const svc::ImMessage& message)
{
    if (from.empty()) return error("not connected");
    // Used up by the first send from a signed-in user, even one that would be refused below; a
    // send while signed out leaves the fault armed.
    if (failSend_) {
        failSend_ = false;
        return error("the server refused the message");
    }
    if (message.isGroup) return error("groups are not served");
    if (!accounts_.count(message.chatter)) return error("no such user");
    sendAs(from, message);
    return std::nullopt;
}

void InProcessImServer::sendAs(const std::string& from, const svc::ImMessage& message)
{
    if (!accounts_.count(from) || !accounts_.count(message.chatter)) return;
    svc::ImMessage wire = message;
    wire.from = from;
    // A message made on the server side (a notice) gets its id and time here.
    if (wire.messageId.empty()) wire.messageId = "server-" + std::to_string(nextMessage_++);
    if (wire.timestamp == 0)
        wire.timestamp = static_cast<std::int64_t>(fnd::RunLoop::main()->clock()->now() * 1000);
    const std::string to = wire.chatter;
    wire.chatter.clear();
    wire.isRead = false;
    for (auto& body : wire.bodies) body.localPath = body.thumbnailLocalPath = {};
    // Archived before delivery so that both copies carry the same id, and a client can page on
    // from a message it received live.
    if (archiving_) {
        wire.archiveId = "archived-" + std::to_string(nextArchived_++);
        accounts_[to].archive.push_back(wire);
    }
    deliver(to, {wire, {}, {}});
}

svc::ImArchivePage InProcessImServer::archivePage(const std::string& user, const std::string& afterId,
                                                  std::int64_t sinceMs, int most, std::optional<ImError>& error)
{
    svc::ImArchivePage page;
    const auto found = accounts_.find(user);
    if (user.empty() || found == accounts_.end()) return error = ImError{"not connected"}, page;
    if (!archiving_) return error = ImError{"no archive"}, page;
    ++archiveRequests_;
    const auto& archive = found->second.archive;
    // Without `afterId` the page starts at the first message stamped `sinceMs` or later, and what
    // was archived after it follows whatever its time. With `afterId`, `sinceMs` is ignored and
    // the named message itself is skipped.
    auto from = std::find_if(archive.begin(), archive.end(), [&](const svc::ImMessage& kept) {
        return afterId.empty() ? kept.timestamp >= sinceMs : kept.archiveId == afterId;
    });
    if (!afterId.empty()) {
        if (from == archive.end()) return error = ImError{"item-not-found"}, page;
        ++from;
    }
    // With archived-1 to archived-5 kept for one account and `most` 2, asking after archived-2
    // gives messages 3 and 4, `last` archived-4 and `complete` false. Asking after archived-4
    // gives message 5 and `complete` true. A page that ends exactly on the newest message is
    // already complete.
    for (; from != archive.end() && static_cast<int>(page.messages.size()) < most; ++from) {
        page.messages.push_back(*from);
        page.messages.back().archiveId.clear(); // told as the page's last only
        page.last = from->archiveId;
    }
    page.complete = from == archive.end();
    archivedReturned_ += page.messages.size();
    return page;
}

// Buddies -------------------------------------------------------------------------------------------------

void InProcessImServer::tellRoster(const std::string& userName)
{
    if (rostersWithheld_) return;
    // The roster is captured now, so the event shows the state at this call even if it changes
    // before the loop runs. A user who is away is told nothing here and gets the roster at the
    // next connect.
    if (auto live = session(userName))
        live->post([roster = roster_.of(userName)](Events& e) { e.transportRosterChanged(roster); });
}

std::optional<ImError> InProcessImServer::requestBuddy(const std::string& from, const std::string& to,
                                                       const std::string& message)
{
    if (from.empty()) return error("not connected");
    if (!accounts_.count(to) || to == from) return error("no such user");
    roster_.request(from, to);
    deliver(to, {std::nullopt, from, message.empty() ? std::nullopt : std::optional<std::string>(message)});
    tellRoster(from);
    return std::nullopt;
}

std::optional<ImError> InProcessImServer::acceptBuddy(const std::string& user, const std::string& applicant)
{
    if (user.empty()) return error("not connected");
    // The order of the names matters: the applicant must have asked this user, so nobody can
    // accept a request they made themselves.
    if (!roster_.hasRequest(applicant, user)) return error("no such request");
    roster_.accept(applicant, user);
    // Unlike the request itself this is not queued: an applicant who is away sees the new state in
    // a later roster.
    if (auto live = session(applicant)) live->post([user](Events& e) { e.transportBuddyAccepted(user); });
    tellRoster(applicant);
    tellRoster(user);
    return std::nullopt;
}

std::optional<ImError> InProcessImServer::rejectBuddy(const std::string& user, const std::string& applicant,
                                                      const std::string& reason)
{
    if (user.empty()) return error("not connected");
    if (!roster_.hasRequest(applicant, user)) return error("no such request");
    roster_.reject(applicant, user);
    if (auto live = session(applicant)) live->post([user, reason](Events& e) { e.transportBuddyRejected(user, reason); });
    tellRoster(applicant);
    return std::nullopt;
}

std::optional<ImError> InProcessImServer::removeBuddy(const std::string& user, const std::string& buddy)
{
    if (user.empty()) return error("not connected");
    roster_.remove(user, buddy);
    if (auto live = session(buddy)) live->post([user](Events& e) { e.transportBuddyRemoved(user); });
    tellRoster(buddy);
    tellRoster(user);
    return std::nullopt;
}

// Files ---------------------------------------------------------------------------------------------------

void InProcessImServer::transfer(svc::ImTransport::Progress progress, std::function<void()> finish)
{
    // All steps are scheduled up front. With 4 steps of 250 ms, progress is 0.25, 0.5, 0.75 and 1
    // after 250, 500, 750 and 1000 ms, and `finish` runs right after the last. `transferSteps`
    // must be at least 1, or `finish` never runs.
    auto loop = fnd::RunLoop::main();
    for (int step = 1; step <= transferSteps; ++step) {
        const double done = static_cast<double>(step) / transferSteps;
        loop->postAfter(transferStep * step, [progress, done, finish, last = step == transferSteps] {
            if (progress) progress(done);
            if (last) finish();
        });
    }
}

void InProcessImServer::upload(const std::string& user, const std::filesystem::path& file,
                               svc::ImTransport::Progress progress, svc::ImTransport::UploadDone done)
{
    auto bytes = fnd::AtomicFile::read(file);
    // The outcome is settled here but told only after the last step, so a failing upload still
    // reports full progress.
    const bool fails = user.empty() || !bytes || failUpload_;
    failUpload_ = false;
    const std::string remote = "im-file/" + std::to_string(nextFile_++);
    if (!fails) files_[remote] = *bytes;
    transfer(std::move(progress), [done = std::move(done), remote, fails] {
        if (!done) return;
        if (fails)
            done({}, ImError{"the upload failed"});
        else
            done(remote, std::nullopt);
    });
}

void InProcessImServer::download(const std::string& user, const std::string& remotePath,
                                 const std::filesystem::path& destination, svc::ImTransport::Progress progress,
                                 svc::ImTransport::Done done)
{
    const auto found = files_.find(remotePath);
    const bool fails = user.empty() || found == files_.end() || failDownload_;
    failDownload_ = false;
    // Copied now, so the closure needs nothing from the server when it runs later.
    const std::string bytes = fails ? std::string() : found->second;
    transfer(std::move(progress), [done = std::move(done), destination, bytes, fails] {
        std::error_code ignored;
        std::filesystem::create_directories(destination.parent_path(), ignored);
        const bool written = !fails && fnd::AtomicFile::write(destination, bytes);
        if (done) done(written ? std::nullopt : std::optional<ImError>(ImError{"the download failed"}));
    });
}

} // namespace testsupport
