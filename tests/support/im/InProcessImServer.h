#pragma once

#include "platform/foundation/Clock.h"
#include "support/im/ImTestServer.h"
#include "support/im/InProcessImRoster.h"
#include "support/im/InProcessImTransport.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// An IM server inside the test process, for the contract suite and screen tests (never the application):
// accounts with passwords, several signed-in clients, rosters with subscription states, queues of
// messages and friend requests for users away (handed over at their next sign-in), files kept for
// attachments and moved in steps on the run loop's clock, and faults on demand. Everything it tells a
// client arrives later on the main run loop.
class InProcessImServer : public ImTestServer, public std::enable_shared_from_this<InProcessImServer> {
public:
    static std::shared_ptr<InProcessImServer> make() { return std::shared_ptr<InProcessImServer>(new InProcessImServer); }

    // How an attachment moves: `transferSteps` steps of `transferStep` each, progress told after each.
    fnd::Duration transferStep = std::chrono::milliseconds(250);
    int transferSteps = 4;

    void addAccount(const std::string& userName, const std::string& password) override;
    void deleteAccount(const std::string& userName) override;
    std::shared_ptr<svc::ImTransport> makeTransport() override;
    void sendAs(const std::string& from, const svc::ImMessage& message) override;
    void failNextSend() override { failSend_ = true; }
    void failNextUpload() override { failUpload_ = true; }
    void failNextDownload() override { failDownload_ = true; }
    void dropConnection(const std::string& userName) override;

    // Out of reach, connects fail as unreachable (sessions already up stay up).
    void setReachable(bool reachable) override { reachable_ = reachable; }

    // A server too slow to tell rosters: while withheld none is told (at sign-in or at a change), and a fetch
    // fails as unanswered.
    void withholdRosters(bool withheld) { rostersWithheld_ = withheld; }
    bool rostersWithheld() const { return rostersWithheld_; }

    // Keeps an archive of every account's incoming messages, as a server with message archiving does: each
    // message handed over (live or kept for later) carries its archive id ("archived-<n>"), and the account's
    // transport pages through it. Without it every archive request fails ("no archive").
    void keepArchive(bool kept) { archiving_ = kept; }
    // Archive requests answered so far, and the messages they returned.
    int archiveRequests() const { return archiveRequests_; }
    std::size_t archivedMessagesReturned() const { return archivedReturned_; }

    svc::ImFollowState followState(const std::string& user, const std::string& buddy) const;
    // Messages and requests waiting for the user.
    std::size_t queuedFor(const std::string& userName) const;

    // For the transports.
    void connect(const std::shared_ptr<InProcessImTransport>& transport, const std::string& userName,
                 const std::string& password, svc::ImTransport::Done done);
    void disconnect(InProcessImTransport& transport);
    std::optional<svc::ImError> send(const std::string& from, const svc::ImMessage& message);
    svc::ImArchivePage archivePage(const std::string& user, const std::string& afterId, std::int64_t sinceMs, int most,
                                   std::optional<svc::ImError>& error);
    std::vector<svc::ImBuddy> roster(const std::string& userName) const { return roster_.of(userName); }
    std::optional<svc::ImError> requestBuddy(const std::string& from, const std::string& to, const std::string& message);
    std::optional<svc::ImError> acceptBuddy(const std::string& user, const std::string& applicant);
    std::optional<svc::ImError> rejectBuddy(const std::string& user, const std::string& applicant, const std::string& reason);
    std::optional<svc::ImError> removeBuddy(const std::string& user, const std::string& buddy);
    void upload(const std::string& user, const std::filesystem::path& file, svc::ImTransport::Progress progress,
                svc::ImTransport::UploadDone done);
    void download(const std::string& user, const std::string& remotePath, const std::filesystem::path& destination,
                  svc::ImTransport::Progress progress, svc::ImTransport::Done done);

private:
    InProcessImServer() = default;

    // A message, or a friend request, for a user.
    struct Delivery {
        std::optional<svc::ImMessage> message;
        std::string applicant;
        std::optional<std::string> requestMessage;
    };
    struct Account {
        std::string password;
        std::weak_ptr<InProcessImTransport> session;
        std::deque<Delivery> waiting;
        std::vector<svc::ImMessage> archive; // oldest first, each with its archive id
    };

    std::shared_ptr<InProcessImTransport> session(const std::string& userName) const;
    void deliver(const std::string& userName, Delivery delivery);
    static void hand(InProcessImTransport& session, const Delivery& delivery);
    void tellRoster(const std::string& userName);
    void endSession(const std::string& userName);
    // Tells `progress` after each step on the main loop's clock, then runs `finish`.
    void transfer(svc::ImTransport::Progress progress, std::function<void()> finish);

    std::map<std::string, Account> accounts_;
    InProcessImRoster roster_;
    std::map<std::string, std::string> files_;
    int nextFile_ = 1;
    int nextMessage_ = 1;
    bool reachable_ = true;
    bool failSend_ = false;
    bool failUpload_ = false;
    bool failDownload_ = false;
    bool rostersWithheld_ = false;
    bool archiving_ = false;
    int nextArchived_ = 1;
    int archiveRequests_ = 0;
    std::size_t archivedReturned_ = 0;
};

} // namespace testsupport
