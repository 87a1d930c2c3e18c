/*
 * Runs one user's IM session between the transport, the message store and the listeners.
 * openSession sets up the store, its writer and the archive catch-up, and closeSession takes them
 * down; store_ changes only under storeMutex_. Incoming messages pass through arrivals_ to the
 * writer and are announced when the write reports back, and other events that must keep their
 * place among them are pushed to the same queue. Outgoing messages are saved, have their
 * attachments uploaded one by one, and are then sent. Transport callbacks that touch the service
 * hold it weakly, as it may be gone when they run.
 */
#include "platform/services/ImService.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/media/MediaDevices.h"
#include "platform/services/im/ImAccountSettings.h"
#include "platform/services/im/ImAttachmentFiles.h"
#include "platform/services/im/ImMessageStore.h"
#include "platform/services/im/ImVoiceDevice.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace svc {
namespace {

// The waits between connects while signed in without a connection: 1 s, doubling up to half a minute.
constexpr fnd::Duration kFirstRetry = std::chrono::seconds(1);
constexpr fnd::Duration kLongestRetry = std::chrono::seconds(30);
// The wait before incoming messages that could not be stored are tried again (a batch arriving meanwhile tries
// them first).
constexpr fnd::Duration kSaveRetry = std::chrono::seconds(10);
constexpr const char* kTag = "ImService";

// The run loop's clock counts seconds as a double; rounding rather than truncating keeps a value
// just under a whole millisecond from losing one. 12.3456 s gives 12346.
std::int64_t nowMilliseconds()
{
    return static_cast<std::int64_t>(std::llround(fnd::RunLoop::main()->clock()->now() * 1000.0));
}

// Reports a refusal from the main loop, so the caller has returned before its completion runs. The
// error carries code 0, and a null completion posts nothing.
void postError(std::function<void(std::optional<ImError>)> done, const std::string& description)
{
    if (!done) return;
    fnd::RunLoop::main()->post([done = std::move(done), description] { done(ImError{description}); });
}

// The first body that has a file still to go up, or null.
ImMessageBody* pendingUpload(ImMessage& message)
{
    // An empty remotePath marks a file as not yet uploaded. With a picture that has its remote
    // path and a voice body that has only a local one, the voice body is returned. The pointer
    // leads into message.bodies and lasts only as long as that vector is left alone.
    for (auto& body : message.bodies)
        if (body.hasAttachment() && body.remotePath.empty() && !body.localPath.empty()) return &body;
    return nullptr;
}

} // namespace

std::shared_ptr<ImService> ImService::make(std::shared_ptr<ImTransport> transport, PasswordLookup passwords)
{
    std::shared_ptr<ImService> service(new ImService(std::move(transport), std::move(passwords)));
    // The events are connected here and not in the constructor, because a weak reference to the
    // service needs a shared_ptr that already owns it.
    service->transport_->setEvents(std::weak_ptr<ImTransportEvents>(service));
    return service;
}

// weak_from_this() is still empty while a constructor runs, so the queue's callback captures a
// bare this; the queue is a member of the same service.
ImService::ImService(std::shared_ptr<ImTransport> transport, PasswordLookup passwords)
    : transport_(std::move(transport)), passwords_(std::move(passwords)),
      arrivals_([this](std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, ImArrivalQueue::Taken taken) {
          storeArrived(std::move(batch), std::move(place), std::move(taken));
      })
{
}

ImService::~ImService() = default;

// Voice -------------------------------------------------------------------------------------------------

ImVoiceDevice& ImService::voice()
{
    // The device is made on first use. Its two callbacks hold the service weakly and pass what the
    // device reports on to the listeners.
    if (!voice_) {
        auto weak = weak_from_this();
        voice_ = ImVoiceDevice::make(
            [weak] {
                if (auto self = weak.lock()) self->notify([](ImClientListener& l) { l.didInterruptRecording(); });
            },
            [weak](bool near) {
                if (auto self = weak.lock()) self->notify([near](ImClientListener& l) { l.proximitySensorChanged(near); });
            });
    }
    return *voice_;
}

std::optional<ImError> ImService::startRecordingAudio() { return voice().startRecording(); }

void ImService::stopRecordingAudio(RecordCompletion completion)
{
    // A recording goes to the account's own folder while somebody is signed in, and otherwise to
    // the temporary folder, since attachments_ belongs to a session.
    voice().stopRecording(isLoggedIn() ? attachments_ : fnd::StorageFolders::tmp(), std::move(completion));
}

void ImService::cancelRecordingAudio() { voice().cancelRecording(); }

void ImService::playAudio(const ImMessageBody& body, PlayCompletion completion) { voice().play(body, std::move(completion)); }

void ImService::stopPlayingAudio() { voice().stopPlaying(); }

// Looks at voice_ directly instead of calling voice(), so asking does not create a device.
bool ImService::isPlayingAudio() const { return voice_ && voice_->isPlaying(); }

void ImService::setProximitySensorEnabled(bool on) { voice().setProximityMonitoring(on); }

void ImService::switchAudioOutputDevice(int output) { voice().switchOutput(output); }

void ImService::playNewMessageSound() { media::MediaDevices::current()->playMessageSound(); }

void ImService::playVibration() { media::MediaDevices::current()->vibrate(); }

// Sign-in ---------------------------------------------------------------------------------------------

void ImService::applicationDidFinishLaunching(const nlohmann::json&)
{
    const std::string user = ImAccountSettings::autoLoginUser();
    // Automatic sign-in needs the setting, a remembered user, nobody signed in yet and a way to
    // look up the password. If one is missing, the launch goes on without telling the listeners
    // anything.
    if (!ImAccountSettings::autoLoginEnabled() || user.empty() || isLoggedIn() || !passwords_) return;
    const std::string password = passwords_(user);
    if (password.empty()) return;
    // Told only once a password is at hand, so a sign-in attempt follows this event. didAutoLogin
    // comes after didLoginWithInfo, because signedIn notifies the listeners before it runs the
    // completion.
    notify([](ImClientListener& l) { l.willAutoLogin(); });
    signIn(user, password, [weak = weak_from_this()](std::optional<ImLoginInfo>, std::optional<ImError> error) {
        if (auto self = weak.lock()) self->notify([&](ImClientListener& l) { l.didAutoLogin(error); });
    });
}

void ImService::login(const std::string& userName, const std::string& password, LoginCompletion completion)
{
    // Already signed in and connected as this user: the completion is answered from the main loop,
    // and the session, the connection and the listeners are left alone.
    if (isLoggedIn() && userName == user_ && transport_->isConnected()) {
        fnd::RunLoop::main()->post([completion = std::move(completion), userName] {
            if (completion) completion(ImLoginInfo{userName}, std::nullopt);
        });
        return;
    }
    // Another user, or the same one without a connection: the old session is closed first, so that
    // messages still queued are written to its own store before the new sign-in begins.
    if (isLoggedIn()) {
        closeSession();
        transport_->disconnect(nullptr);
    }
    signIn(userName, password, std::move(completion));
}

void ImService::signIn(const std::string& userName, const std::string& password, LoginCompletion completion)
{
    // A retry left over from an earlier session must not connect beside this attempt.
    stopRetrying();
    // Kept for the later connects of retryLater, which have nobody to ask; a failed sign-in and
    // closeSession clear it.
    password_ = password;
    setConnectionState(kImConnecting);
    transport_->connect(userName, password, [weak = weak_from_this(), userName, completion](std::optional<ImError> error) {
        if (auto self = weak.lock()) self->signedIn(userName, std::move(error), completion);
    });
}

void ImService::signedIn(const std::string& userName, std::optional<ImError> error, const LoginCompletion& completion)
{
    // A server out of reach still signs the pupil in: what is stored shows, what is sent is kept (failed, to be
    // resent), and the connection is tried again for as long as the pupil stays signed in.
    const bool unreachable = error && error->code == kImServerUnreachable;
    // From here on error is the outcome of opening the session, no longer that of connecting. With
    // code 1001 and a store that opens, it becomes empty: the listeners see a successful sign-in,
    // and the first retry is set below. A refused login opens no session and keeps its own error.
    if (!error || unreachable) error = openSession(userName);
    const auto info = error ? std::nullopt : std::optional<ImLoginInfo>(ImLoginInfo{userName});
    if (!info) {
        password_.clear();
        setConnectionState(kImDisconnected);
    }
    // Remembered only after a sign-in that succeeded, so a mistyped name is not tried at the next
    // launch.
    if (info && ImAccountSettings::autoLoginEnabled()) ImAccountSettings::setAutoLoginUser(userName);
    notify([&](ImClientListener& l) { l.didLoginWithInfo(info, error); });
    if (completion) completion(info, error);
    // Comes after the listeners and the completion have heard of the sign-in. Without a connection
    // there is no point in asking for the buddy list, so that is left to retried().
    if (info && unreachable) return retryLater();
    if (info && autoFetchBuddies_) fetchBuddyList(nullptr);
}

void ImService::retryLater()
{
    // Down, with a try again due: still being made, as far as the pupil is concerned.
    setConnectionState(kImConnecting);
    // A zero wait means that no retry has been made yet. Successive failures wait 1, 2, 4, 8 and
    // 16 seconds, then 30, as the doubled 32 is cut to the limit, and 30 from there on.
    retryWait_ = retryWait_ == fnd::Duration{} ? kFirstRetry : std::min<fnd::Duration>(retryWait_ * 2, kLongestRetry);
    retry_ = fnd::RunLoop::main()->postAfter(retryWait_, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self || !self->isLoggedIn()) return;
        // The timer has fired. It must read as none before connecting, because retried() takes a
        // nonzero retry_ to mean that another attempt has been scheduled meanwhile.
        self->retry_ = 0;
        self->setConnectionState(kImConnecting);
        // The user's name travels with the attempt, so that its answer can be matched against
        // whoever is signed in when it arrives.
        self->transport_->connect(self->user_, self->password_, [weak, user = self->user_](std::optional<ImError> error) {
            if (auto again = weak.lock()) again->retried(user, error);
        });
    });
}

void ImService::retried(const std::string& userName, const std::optional<ImError>& error)
{
    if (userName != user_ || retry_ != 0) return; // signed out, or signed in anew, meanwhile
    if (error && error->code == kImServerUnreachable) return retryLater();
    // The server was reached, whatever it said, so a later loss starts again from the shortest
    // wait.
    retryWait_ = {};
    // Only the connection state changes: the session stays open and the stored messages can still
    // be read.
    if (error) return setConnectionState(kImDisconnected); // refused now: nothing more to try
    if (autoFetchBuddies_) fetchBuddyList(nullptr);
}

void ImService::stopRetrying()
{
    fnd::RunLoop::cancelPending(fnd::RunLoop::main(), retry_);
    retryWait_ = {};
}

void ImService::setConnectionState(std::uint64_t state)
{
    // Listeners hear of changes only, so the two Connecting calls of one retry round make at most
    // one event. The field is set before they are told, so a listener that asks connectionState()
    // gets the new value.
    if (state == connectionState_) return;
    connectionState_ = state;
    notify([state](ImClientListener& l) { l.didConnectionStateChanged(state); });
}

// Opens everything into locals first and assigns the members only when all of it has succeeded;
// each early return therefore leaves the service as it was. The returned error is what signedIn
// passes on to the listeners.
std::optional<ImError> ImService::openSession(const std::string& userName)
{
    const auto file = ImMessageStore::fileFor(userName);
    const auto folder = ImAttachmentFiles::folderFor(userName);
    if (!file || !folder) return ImError{"not a valid IM user name"};
    std::shared_ptr<ImMessageStore> store = ImMessageStore::open(*file);
    if (!store) return ImError{"the message store cannot be opened"};
    // Nothing of an earlier process is still on its way: what it left sending failed, and can be resent.
    store->failUnfinished();
    // The writer opens the same file for itself, beside the store that serves the main thread.
    std::shared_ptr<ImArrivalWriter> writer = ImArrivalWriter::open(*file);
    if (!writer) return ImError{"the message store cannot be opened"};
    // A checkpoint syncs the disk, which can take seconds on a busy one: the writer's commits take them, off the
    // main thread.
    store->leaveCheckpointsToOthers();
    // updateMessageExt may come from any thread and reads store_ through store(), so the pointer
    // is replaced under the same lock.
    std::lock_guard lock(storeMutex_);
    user_ = userName;
    attachments_ = *folder;
    store_ = std::move(store);
    writer_ = std::move(writer);
    catchUp_ = ImArchiveCatchUp::make(transport_, [weak = weak_from_this()](std::vector<ImMessage> page, ImArchiveMarker place,
                                                                          std::function<void(bool)> stored) {
        if (auto self = weak.lock()) self->storeArchived(std::move(page), place, std::move(stored));
    });
    // Places held from an earlier stream say nothing about this user's archive.
    held_.reset();
    return std::nullopt;
}

// Tells up to where the server's archive is already stored for this user. The store's own place
// wins; the marker in the settings is consulted only when the store has none.
std::optional<ImArchiveMarker> ImService::archivePlace(const std::string& userName)
{
    auto s = store();
    if (!s) return std::nullopt;
    if (auto place = s->archivePlace()) return place;
    const auto former = ImAccountSettings::formerArchiveMarker(userName);
    // A marker with neither an id nor a time marks no place and counts as none.
    if (!former || (former->id.empty() && former->stampMs == 0)) return std::nullopt;
    // Once, from an earlier version: the store holds it from now on.
    if (s->saveAll({}, former)) ImAccountSettings::forgetFormerArchiveMarker(userName);
    // Returned even when the store did not take it. The settings then still have it, and the next
    // call tries the move again.
    return former;
}

void ImService::catchUpWithArchive()
{
    // Runs from the arrivals queue when the offline delivery's end has its turn, so unsaved_
    // already speaks for the messages that came before it.
    if (!catchUp_) return;
    // Held texts that could not all be stored do not count: the catch-up fetches them again.
    catchUp_->start(archivePlace(user_), unsaved_ == 0 ? held_ : std::nullopt);
    held_.reset();
}

void ImService::closeSession()
{
    // The order matters. The catch-up stops first so that it asks for no more pages, and the queue
    // is drained while writer_ and user_ still belong to the session; with the writer gone,
    // storeArrived would drop the batch.
    catchUp_.reset();
    held_.reset();
    arrivals_.drain(); // what came for this user is theirs
    writer_.reset();   // written before the store closes
    fnd::RunLoop::cancelPending(fnd::RunLoop::main(), saveRetry_);
    unsaved_ = 0;
    stopRetrying();
    password_.clear();
    // Told before the lock is taken, because a listener that reads messages goes through store(),
    // which takes the same lock. At this point the old user's store is still in place.
    setConnectionState(kImDisconnected);
    std::lock_guard lock(storeMutex_);
    user_.clear();
    store_.reset();
    buddies_.clear();
    buddiesKnown_ = false;
}

// Returns a shared copy, null when no session is open. A caller that keeps it in a local can
// finish with that store even if the session closes meanwhile, which is why the methods below take
// it once and test it.
std::shared_ptr<ImMessageStore> ImService::store() const
{
    std::lock_guard lock(storeMutex_);
    return store_;
}

void ImService::setAutoLoginEnabled(bool enabled)
{
    ImAccountSettings::setAutoLoginEnabled(enabled);
    // Enabled while signed in, this remembers the present user at once. Enabled before, it stores
    // an empty name, and signedIn fills it in after the next successful sign-in.
    ImAccountSettings::setAutoLoginUser(enabled ? user_ : std::string());
}

bool ImService::isAutoLoginEnabled() const { return ImAccountSettings::autoLoginEnabled(); }

bool ImService::isConnected() const { return transport_->isConnected(); }

std::uint64_t ImService::connectionState() const { return connectionState_; }

void ImService::logoff(bool, LogoffCompletion completion)
{
    // The session ends here without waiting for the transport, so the store is closed by the time
    // didLogoff is told.
    closeSession();
    // Only the remembered user is erased; the auto-login setting itself stays, and the next
    // sign-in puts a name back.
    ImAccountSettings::setAutoLoginUser({});
    transport_->disconnect([weak = weak_from_this(), completion](std::optional<ImError> error) {
        if (auto self = weak.lock()) self->notify([&](ImClientListener& l) { l.didLogoff(error); });
        if (completion) completion(std::nullopt);
    });
}

// Conversations -----------------------------------------------------------------------------------------

void ImService::post(const std::function<void(ImClientListener&)>& event)
{
    // Unlike notify(), this tells the listeners on a later turn of the loop, so a listener that
    // reloads its data does not run inside the call that made the change.
    fnd::RunLoop::main()->post([weak = weak_from_this(), event] {
        if (auto self = weak.lock()) self->notify(event);
    });
}

ImConversation ImService::conversationForChatter(const std::string& chatter, bool isGroup)
{
    // The event is posted only when the store reports that it added something, so opening a known
    // conversation again does not make the lists redraw.
    if (auto s = store(); s && s->addConversation({chatter, isGroup}))
        post([](ImClientListener& l) { l.didUpdateConversationList(); });
    return {chatter, isGroup};
}

bool ImService::removeConversation(const std::string& chatter, bool deleteMessages)
{
    auto s = store();
    // False covers both cases, no session open and no such conversation, and neither makes an
    // event.
    if (!s || !s->removeConversation(chatter, deleteMessages)) return false;
    post([](ImClientListener& l) { l.didUpdateConversationList(); });
    if (deleteMessages) post([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
    return true;
}

std::vector<ImConversation> ImService::loadAllConversations()
{
    auto s = store();
    return s ? s->conversations() : std::vector<ImConversation>{};
}

std::int64_t ImService::unreadMessagesCount(const ImConversation& conversation)
{
    auto s = store();
    return s ? s->unreadCount(conversation.chatter) : 0;
}

std::optional<ImMessage> ImService::latestMessage(const ImConversation& conversation)
{
    auto s = store();
    return s ? s->latest(conversation.chatter) : std::nullopt;
}

std::vector<ImMessage> ImService::loadMessagesBefore(const ImConversation& conversation, std::int64_t count,
                                                     std::int64_t beforeMilliseconds)
{
    auto s = store();
    return s ? s->before(conversation.chatter, count, beforeMilliseconds) : std::vector<ImMessage>{};
}

std::vector<ImMessage> ImService::loadAllMessages(const ImConversation& conversation)
{
    auto s = store();
    return s ? s->all(conversation.chatter) : std::vector<ImMessage>{};
}

std::vector<ImMessage> ImService::loadMessagesWithExt(const ImConversation& conversation, bool unreadOnly)
{
    auto s = store();
    return s ? s->withExt(conversation.chatter, unreadOnly) : std::vector<ImMessage>{};
}

void ImService::markMessageRead(const ImConversation& conversation, const std::string& messageId)
{
    if (auto s = store(); s && s->markRead(conversation.chatter, messageId))
        post([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
}

void ImService::markAllMessagesRead(const ImConversation& conversation)
{
    if (auto s = store(); s && s->markAllRead(conversation.chatter))
        post([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
}

void ImService::removeMessage(const ImConversation& conversation, const std::string& messageId)
{
    if (auto s = store()) s->removeMessage(conversation.chatter, messageId);
    post([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
}

bool ImService::updateMessageExt(const ImMessage& message)
{
    // May run off the main thread, so it works on its own reference to the store and tells the
    // listeners nothing.
    auto s = store();
    return s && s->updateExt(message.messageId, message.ext);
}

// Sending -----------------------------------------------------------------------------------------------

std::string ImService::newMessageId()
{
    // Joins the time, a counter and a random number, as in "1700000000000-3-52871". The counter
    // tells apart messages made in the same millisecond; the random part separates them from ids
    // made by another run or device.
    static std::mt19937_64 random{std::random_device{}()};
    return std::to_string(nowMilliseconds()) + "-" + std::to_string(++sent_) + "-" + std::to_string(random() % 1000000007);
}

ImMessage ImService::sendMessage(const ImMessage& draft)
{
    ImMessage message = draft;
    message.messageId = newMessageId();
    message.from = user_;
    message.timestamp = nowMilliseconds();
    message.isRead = true;
    message.deliveryState = ImDeliveryState::Sending;
    // Keeps the rule that text is that of the last body. A draft without bodies keeps the text it
    // came with.
    if (!message.bodies.empty()) message.text = message.bodies.back().text;
    // A refused message is returned as Failed but not stored. Its event is posted, so the caller
    // has the new id in hand before didSendMessage names it.
    if (!isLoggedIn() || message.chatter.empty()) {
        message.deliveryState = ImDeliveryState::Failed;
        post([message](ImClientListener& l) { l.didSendMessage(message, ImError{"not signed in"}); });
        return message;
    }
    // Saved before delivery, because the upload and send callbacks look the message up again by
    // its id.
    save(message);
    deliver(message);
    return message;
}

ImMessage ImService::resendMessage(const ImMessage& message)
{
    auto s = store();
    // Without a session sendMessage gives the refusal, with its Failed state and its event.
    if (!s) return sendMessage(message);
    // The stored copy is preferred to the caller's: it has the remote paths of attachments that
    // went up before the failure, so only the others are uploaded again. The id and the time stay
    // the same.
    ImMessage again = s->message(message.messageId).value_or(message);
    again.deliveryState = ImDeliveryState::Sending;
    save(again);
    deliver(again);
    return again;
}

void ImService::save(const ImMessage& message)
{
    if (auto s = store()) s->save({message.chatter, message.isGroup}, message);
}

// Each round uploads the first body still waiting, saves its remote path and calls deliver again;
// when none is left the message itself is sent. Two new pictures thus take three rounds: upload,
// upload, send.
void ImService::deliver(ImMessage message)
{
    auto weak = weak_from_this();
    const std::string user = user_;
    if (ImMessageBody* body = pendingUpload(message)) {
        transport_->upload(body->localPath, nullptr, [weak, user, message](std::string remote, std::optional<ImError> error) {
            auto self = weak.lock();
            // Another user's store is open by now, or none. The message stays Sending in its own
            // store, where failUnfinished marks it the next time that store is opened.
            if (!self || self->user_ != user) return;
            // Read again, since the ext may have been changed in the store while the file went up.
            ImMessage uploaded = self->store()->message(message.messageId).value_or(message);
            if (ImMessageBody* pending = pendingUpload(uploaded); pending && !error) {
                pending->remotePath = remote;
                // The picture's own file also serves as its thumbnail on the server, so the
                // receiver finds a path for both.
                if (pending->type == ImBodyType::Picture) pending->thumbnailRemotePath = remote;
                self->save(uploaded);
                self->deliver(uploaded);
            } else {
                self->finishSending(uploaded, error ? error : ImError{"the attachment was lost"});
            }
        });
        return;
    }
    transport_->send(message, [weak, user, message](std::optional<ImError> error) {
        auto self = weak.lock();
        if (self && self->user_ == user) self->finishSending(message, error);
    });
}

void ImService::finishSending(ImMessage message, const std::optional<ImError>& error)
{
    // The stored copy replaces the one captured when sending began, so saving the new state does
    // not undo an ext updated in between. Callers have checked the user first, which is why the
    // store is used without a test.
    if (auto stored = store()->message(message.messageId)) message = *stored;
    message.deliveryState = error ? ImDeliveryState::Failed : ImDeliveryState::Delivered;
    save(message);
    notify([&](ImClientListener& l) { l.didSendMessage(message, error); });
}

// Receiving and fetching -------------------------------------------------------------------------------

void ImService::transportReceivedMessage(const ImMessage& incoming)
{
    // Dropped: anything arriving without an open session, messages without an id or a sender, and
    // the user's own messages coming back from the server.
    if (!store() || incoming.messageId.empty() || incoming.from.empty() || incoming.from == user_) return;
    ImMessage message = incoming;
    std::optional<ImArchiveMarker> place;
    // Takes the archive id out of the message, since it is never stored, and joins it with the
    // time into a place in the archive.
    if (!message.archiveId.empty()) place = ImArchiveMarker{std::exchange(message.archiveId, {}), message.timestamp};
    arrivals_.push(std::move(message));
    if (!place || !catchUp_) return;
    // Pushed behind its message: were the place recorded first, a message that then failed to be
    // stored would lie before it and not be fetched again.
    if (catchUp_->caughtUp()) return arrivals_.push(*place); // every archived text before it is stored
    // Before the catch-up (the texts kept offline): held, to be skipped by the catch-up once it knows nothing
    // lies between the stored place and the first of them. During the catch-up: not counted.
    if (catchUp_->started()) return;
    // The first message sets both ends and later ones move only the last. Three offline texts A, B
    // and C leave the range from A to C.
    if (!held_) held_ = ImArchiveCatchUp::Held{*place, *place};
    held_->last = *place;
}

// Sends an archive page down the same queue as live messages, followed by the page's place and
// then by the answer to the catch-up, so that both speak for messages already handled.
void ImService::storeArchived(std::vector<ImMessage> page, const ImArchiveMarker& place, std::function<void(bool)> stored)
{
    for (ImMessage& message : page) {
        message.archiveId.clear(); // the page's place follows them
        transportReceivedMessage(message);
    }
    arrivals_.push(place);
    // The catch-up hears success only if a writer is still there and no message waits for another
    // try.
    arrivals_.push([this, stored = std::move(stored)] { stored(writer_ && unsaved_ == 0); });
}

void ImService::storeArrived(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, ImArrivalQueue::Taken taken)
{
    // No session is left to store for. The batch still has to be acknowledged, so that the queue
    // is told it was taken.
    if (!writer_) return taken();
    writer_->write(std::move(batch), std::move(place), whenWritten(std::move(taken)));
}

// Ties a write's outcome to the writer that made it. If the session was closed or replaced
// meanwhile, the outcome concerns a former user and is not announced, but the queue is still told
// that the batch was taken. The test for a null writer_ comes first, as two empty pointers would
// compare equal.
ImArrivalWriter::Done ImService::whenWritten(ImArrivalQueue::Taken taken)
{
    return [weak = weak_from_this(), writer = std::weak_ptr<ImArrivalWriter>(writer_), taken](ImArrivalWriter::Outcome outcome) {
        auto self = weak.lock();
        if (self && self->writer_ && self->writer_ == writer.lock()) self->announceArrived(outcome);
        if (taken) taken();
    };
}

void ImService::announceArrived(const ImArrivalWriter::Outcome& outcome)
{
    // The former count tells a recovery from an ordinary save: 3 before and a successful write now
    // means that the kept messages went in too, so the timer is cancelled and the conversation
    // lists are refreshed.
    const std::size_t keptBefore = unsaved_;
    unsaved_ = outcome.unsaved;
    if (!outcome.saved) {
        // The server counts them delivered: shown all the same, and kept here until the store takes them.
        fnd::Log::error(kTag, std::to_string(outcome.unsaved) + " incoming messages could not be stored; kept for another try");
        retrySavingLater();
    } else if (keptBefore > 0) {
        fnd::RunLoop::cancelPending(fnd::RunLoop::main(), saveRetry_);
        fnd::Log::info(kTag, "the incoming messages kept for another try are stored");
        notify([](ImClientListener& l) { l.didUpdateConversationList(); });
        // With new messages in the same outcome, the unread event is sent further down; sending it
        // here as well would tell it twice.
        if (outcome.arrived.empty()) notify([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
    }
    if (outcome.arrived.empty()) return;
    notify([&](ImClientListener& l) { l.didReceiveMessages(outcome.arrived); });
    notify([](ImClientListener& l) { l.didUnreadMessagesCountChanged(); });
    // Fetched after the listeners have been told of the messages, so progress events concern
    // messages they know. Voice files come whole; pictures and videos bring only the thumbnail,
    // and the full file waits until it is asked for.
    for (const ImMessage& message : outcome.arrived) {
        const ImBodyType type = message.firstBody().type;
        if (type == ImBodyType::Voice) fetch(message, false, nullptr, nullptr);
        if (type == ImBodyType::Picture || type == ImBodyType::Video) fetch(message, true, nullptr, nullptr);
    }
}

void ImService::retrySavingLater()
{
    // One timer at a time: further failures while it is pending do not push the next try back.
    if (saveRetry_ != 0) return;
    saveRetry_ = fnd::RunLoop::main()->postAfter(kSaveRetry, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) return;
        // Cleared before the retry, so that if it fails too, announceArrived can set the next
        // timer.
        self->saveRetry_ = 0;
        // This write did not come from the queue, so there is no batch to acknowledge and the
        // callback is null.
        if (self->writer_ && self->unsaved_ > 0) self->writer_->retry(self->whenWritten(nullptr));
    });
}

void ImService::fetchMessageAttachment(const ImMessage& message, FetchProgress progress, FetchCompletion completion)
{
    fetch(message, false, std::move(progress), std::move(completion));
}

void ImService::fetchMessageThumbnail(const ImMessage& message, FetchCompletion completion)
{
    fetch(message, true, nullptr, std::move(completion));
}

void ImService::fetch(const ImMessage& requested, bool thumbnail, FetchProgress progress, FetchCompletion completion)
{
    auto s = store();
    // The stored copy may know more than the caller's; the caller's serves when the store has
    // none.
    ImMessage message = s ? s->message(requested.messageId).value_or(requested) : requested;
    const ImMessageBody body = message.firstBody();
    // A thumbnail without a path of its own is taken from the full file.
    const std::string remote = thumbnail && !body.thumbnailRemotePath.empty() ? body.thumbnailRemotePath : body.remotePath;
    if (!s || !body.hasAttachment() || remote.empty()) {
        if (completion)
            fnd::RunLoop::main()->post([completion, message] { completion(message, ImError{"nothing to fetch"}); });
        return;
    }
    // finishFetch works out the path again with the same two functions and records it, so both
    // places must keep choosing alike.
    const auto destination = thumbnail ? ImAttachmentFiles::thumbnail(attachments_, message)
                                       : ImAttachmentFiles::attachment(attachments_, message);
    auto weak = weak_from_this();
    const std::string user = user_;
    auto step = [weak, message, progress](double done) {
        if (auto self = weak.lock()) self->notify([&](ImClientListener& l) { l.didFetchingMessageAttachment(message, done); });
        if (progress) progress(done);
    };
    transport_->download(remote, destination, step, [weak, user, message, thumbnail, completion](std::optional<ImError> error) {
        auto self = weak.lock();
        // After a change of user the answer is dropped, because store_ and attachments_ belong to
        // another account by then.
        if (self && self->user_ == user) self->finishFetch(message, thumbnail, error, completion);
    });
}

void ImService::finishFetch(ImMessage message, bool thumbnail, const std::optional<ImError>& error,
                            const FetchCompletion& completion)
{
    // Read again, because the download may have taken long enough for the message to be marked
    // read or given another ext.
    if (auto stored = store()->message(message.messageId)) message = *stored;
    if (!message.bodies.empty()) {
        // fetch() took its paths from the first body, so the result is recorded there too. A
        // failure changes the state alone and leaves the local path as it was.
        ImMessageBody& body = message.bodies.front();
        const auto state = error ? ImDownloadState::Failed : ImDownloadState::Downloaded;
        if (thumbnail) {
            body.thumbnailState = state;
            if (!error) body.thumbnailLocalPath = ImAttachmentFiles::thumbnail(attachments_, message).string();
        } else {
            body.attachmentState = state;
            if (!error) body.localPath = ImAttachmentFiles::attachment(attachments_, message).string();
        }
        save(message);
    }
    notify([&](ImClientListener& l) { l.didMessageAttachmentsStatusChanged(message, error); });
    if (completion) completion(message, error);
}

// Buddies -----------------------------------------------------------------------------------------------

ImTransport::Done ImService::buddyDone(BuddyCompletion completion)
{
    // Wraps the completion so that the transport can call the result without testing whether the
    // caller passed one.
    return [completion = std::move(completion)](std::optional<ImError> error) {
        if (completion) completion(std::move(error));
    };
}

void ImService::fetchBuddyList(BuddyListCompletion completion)
{
    if (!isLoggedIn()) {
        postError([completion](std::optional<ImError> e) { if (completion) completion({}, e); }, "not signed in");
        return;
    }
    transport_->fetchRoster([weak = weak_from_this(), completion](std::vector<ImBuddy> roster, std::optional<ImError> error) {
        auto self = weak.lock();
        // The new roster is taken over before the completion runs, so buddyList() already agrees
        // with what the completion receives. On an error the former list stays.
        if (self && !error) self->transportRosterChanged(roster);
        if (completion) completion(std::move(roster), std::move(error));
    });
}

void ImService::addBuddy(const std::string& userName, const std::string& message, BuddyCompletion completion)
{
    // One cannot befriend oneself; this and an empty name are refused here without asking the
    // server.
    if (!isLoggedIn() || userName.empty() || userName == user_) return postError(std::move(completion), "cannot add this buddy");
    transport_->requestBuddy(userName, message, buddyDone(std::move(completion)));
}

void ImService::acceptBuddyRequest(const std::string& userName, BuddyCompletion completion)
{
    if (!isLoggedIn() || userName.empty()) return postError(std::move(completion), "no such request");
    transport_->acceptBuddy(userName, buddyDone(std::move(completion)));
}

void ImService::rejectBuddyRequest(const std::string& userName, const std::string& reason, BuddyCompletion completion)
{
    if (!isLoggedIn() || userName.empty()) return postError(std::move(completion), "no such request");
    transport_->rejectBuddy(userName, reason, buddyDone(std::move(completion)));
}

void ImService::removeBuddy(const std::string& userName, bool removeFromRemote, BuddyCompletion completion)
{
    if (!isLoggedIn() || userName.empty()) return postError(std::move(completion), "no such buddy");
    // Removed from the local list at once, whatever the server answers later. Since a roster
    // replaces the whole list, one that still names the buddy brings them back.
    std::erase_if(buddies_, [&](const ImBuddy& buddy) { return buddy.userName == userName; });
    if (removeFromRemote) return transport_->removeBuddy(userName, buddyDone(std::move(completion)));
    fnd::RunLoop::main()->post([completion = std::move(completion)] { if (completion) completion(std::nullopt); });
}

// Push options --------------------------------------------------------------------------------------------

ImPushOptions ImService::pushOptions() const
{
    // Push options and ignored groups are kept under the user's name, so without a session reading
    // gives the defaults and writing does nothing.
    return isLoggedIn() ? ImAccountSettings::pushOptions(user_) : ImPushOptions{};
}

void ImService::updatePushOptions(const ImPushOptions& options)
{
    if (isLoggedIn()) ImAccountSettings::setPushOptions(user_, options);
}

std::vector<std::string> ImService::ignoredGroupIds() const
{
    return isLoggedIn() ? ImAccountSettings::ignoredGroups(user_) : std::vector<std::string>{};
}

void ImService::setIgnoredGroupIds(const std::vector<std::string>& groupIds)
{
    if (isLoggedIn()) ImAccountSettings::setIgnoredGroups(user_, groupIds);
}

// Transport events ------------------------------------------------------------------------------------

void ImService::transportConnectionChanged(bool connected)
{
    // A stream lost while signed in is made again by the transport itself, after its own wait.
    if (connected) retryWait_ = {};
    buddiesKnown_ = false; // a new stream tells its roster anew
    // A catch-up cannot go on without its stream; the end of the next offline delivery starts it
    // again.
    if (!connected && catchUp_) catchUp_->stop();
    held_.reset(); // a new stream holds its own
    // A loss while signed in shows as Connecting, because a new try is due; without a session it
    // is simply Disconnected.
    setConnectionState(connected ? kImConnected : isLoggedIn() ? kImConnecting : kImDisconnected);
}

// The offline delivery's bounds come in line with the messages, after those that came before them.
void ImService::transportOfflineDeliveryBegan()
{
    arrivals_.push([this] {
        // Checked when its turn comes and not when queued, as the session may have ended in
        // between.
        if (isLoggedIn()) notify([](ImClientListener& l) { l.willReceiveOfflineMessages(); });
    });
}

void ImService::transportOfflineDeliveryEnded()
{
    arrivals_.push([this] {
        if (!isLoggedIn()) return;
        notify([](ImClientListener& l) { l.didFinishedReceiveOfflineMessages(); });
        // Started only now, when the offline messages have gone through the queue and held_ spans
        // all of them that had a place.
        catchUpWithArchive();
    });
}

// Requests and their answers come in line with the messages too.
void ImService::transportBuddyRequest(const std::string& from, const std::optional<std::string>& message)
{
    arrivals_.push([this, from, message] {
        if (isLoggedIn() && !from.empty()) notify([&](ImClientListener& l) { l.didReceiveBuddyRequest(from, message); });
    });
}

void ImService::transportBuddyAccepted(const std::string& userName)
{
    arrivals_.push([this, userName] { notify([&](ImClientListener& l) { l.didAcceptedByBuddy(userName); }); });
}

void ImService::transportBuddyRejected(const std::string& userName, const std::string& reason)
{
    arrivals_.push([this, userName, reason] {
        notify([&](ImClientListener& l) { l.didRejectedByBuddy(userName, reason); });
    });
}

void ImService::transportBuddyRemoved(const std::string& userName)
{
    arrivals_.push([this, userName] {
        // Taken out before the listeners hear of it, so one that reads buddyList() no longer finds
        // the name.
        std::erase_if(buddies_, [&](const ImBuddy& buddy) { return buddy.userName == userName; });
        notify([&](ImClientListener& l) { l.didRemovedByBuddy(userName); });
    });
}

void ImService::transportRosterChanged(const std::vector<ImBuddy>& roster)
{
    if (!isLoggedIn()) return;
    // The same list told again on this connection (a fetch answered after the stream's own request) is news
    // to nobody.
    const bool news = !buddiesKnown_ || roster != buddies_;
    // The comparison above needs the former list, so it is replaced only afterwards. The first
    // roster of a connection is told even when it equals the old one, because the flag was cleared
    // with the change of stream.
    buddies_ = roster;
    buddiesKnown_ = true;
    if (news) notify([&](ImClientListener& l) { l.didUpdateBuddyList(roster); });
}

void ImService::transportLoggedInElsewhere()
{
    // The session is left open, so stored messages can still be read, and no retry is set.
    setConnectionState(kImDisconnected); // the transport gives this stream up
    notify([](ImClientListener& l) { l.didLoginFromOtherDevice(); });
}

void ImService::transportAccountRemoved()
{
    // As above, only the state changes here; closing the session is left to logoff or the next
    // login.
    setConnectionState(kImDisconnected);
    notify([](ImClientListener& l) { l.didRemovedFromServer(); });
}

} // namespace svc
