/*
 * Turns one command line into actions on signed-in IM sessions and reports each result as a JSON
 * line. run() checks the arguments and picks the command; the sending commands first build a
 * draft, then sign in and let the session wait for the server's answer. A result line is written
 * only after that wait succeeded, and a failure leaves by exception instead. Everything a session
 * hears is gathered in its public lists, which accept, befriend and receive poll while the main
 * run loop turns.
 */
#include "imtool/ImToolCommands.h"

#include "platform/foundation/StorageFolders.h"
#include "platform/media/AmrEncoder.h"
#include "platform/media/MediaError.h"
#include "platform/media/WavFile.h"
#include "platform/services/ImService.h"
#include "platform/ui/ImageProbe.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace imtool {

namespace fs = std::filesystem;
using Seconds = std::chrono::seconds;

namespace {

// Every command but `receive` waits this long for the server unless --timeout says otherwise.
constexpr Seconds kDefaultTimeout{30};
// Applies only to receive with --expect; without --expect, the wait for stored messages uses
// kDefaultTimeout.
constexpr Seconds kDefaultReceiveTimeout{10};
const std::set<std::string> kNoticeKinds = {"homework", "check", "system", "pk"};
// Lower case with the dot, because picture() lowers the file's extension before looking it up.
const std::set<std::string> kPictureExtensions = {".jpg", ".jpeg", ".png", ".gif"};

std::string typeName(svc::ImBodyType type)
{
    switch (type) {
    case svc::ImBodyType::Text: return "text";
    case svc::ImBodyType::Picture: return "picture";
    case svc::ImBodyType::Video: return "video";
    case svc::ImBodyType::Location: return "location";
    case svc::ImBodyType::Voice: return "voice";
    }
    // Reached only by a value outside the enumerators above.
    return "text";
}

// Describes the first body only. The duration key appears just for voice and the url key just when
// there is an attachment, so a reader must expect either to be absent.
nlohmann::json messageLine(const svc::ImMessage& message)
{
    const svc::ImMessageBody body = message.firstBody();
    nlohmann::json line = {{"event", "message"}, {"id", message.messageId}, {"from", message.from},
                           {"type", typeName(body.type)}, {"text", message.text}, {"ext", message.ext},
                           {"time", message.timestamp}};
    if (body.type == svc::ImBodyType::Voice) line["duration"] = body.duration;
    if (body.hasAttachment()) line["url"] = body.remotePath;
    return line;
}

std::string readBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ImToolError("cannot read " + file.string());
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The default ext is JSON null, meaning no extension data; only notice() passes one.
svc::ImMessage draftTo(const std::string& to, svc::ImMessageBody body, nlohmann::json ext = nullptr)
{
    svc::ImMessage message;
    message.chatter = to;
    message.bodies = {std::move(body)};
    message.ext = std::move(ext);
    return message;
}

void expectArguments(const std::vector<std::string>& command, std::size_t count)
{
    // The command's name is its first element, so send with its 2 arguments must have size 3. This
    // check has to run before run() indexes the arguments.
    if (command.size() != count + 1)
        throw std::invalid_argument(command.front() + " takes " + std::to_string(count) + " argument" + (count == 1 ? "" : "s"));
}

void needAs(const ImToolOptions& options, const std::string& command)
{
    if (options.as.empty()) throw std::invalid_argument(command + " needs --as IMUSER");
}

} // namespace

// Only a reference to the stream is kept, so out must outlive this object.
ImToolCommands::ImToolCommands(ImToolAccounts accounts, svc::XmppSettings settings, std::ostream& out)
    : accounts_(std::move(accounts)), settings_(std::move(settings)), out_(out)
{
}

int ImToolCommands::run(const std::vector<std::string>& command, const ImToolOptions& options)
{
    if (command.empty()) throw std::invalid_argument("no command");
    const std::string& name = command.front();
    // Handled ahead of needAs, because befriend signs in the two users named in its arguments and
    // ignores --as.
    if (name == "befriend") {
        expectArguments(command, 2);
        return befriend(options, command[1], command[2]);
    }
    needAs(options, name);
    if (name == "send") {
        expectArguments(command, 2);
        return send(options, command[1], draftTo(command[1], svc::ImMessageBody::textBody(command[2])));
    }
    if (name == "send-many") {
        expectArguments(command, 3);
        return sendMany(options, command[1], command[2], command[3]);
    }
    if (name == "send-picture") {
        expectArguments(command, 2);
        // The draft is built before send() is entered, so an unreadable or unsuitable file fails
        // without any sign-in. The same holds for voice and notice.
        return send(options, command[1], picture(command[1], command[2]));
    }
    if (name == "send-voice") {
        expectArguments(command, 2);
        return send(options, command[1], voice(command[1], command[2]));
    }
    if (name == "notice") {
        expectArguments(command, 3);
        return send(options, command[1], notice(command[1], command[2], command[3]));
    }
    if (name == "request") {
        expectArguments(command, 2);
        return request(options, command[1], command[2]);
    }
    if (name == "accept") {
        expectArguments(command, 1);
        return accept(options, command[1]);
    }
    if (name == "receive") {
        expectArguments(command, 0);
        return receive(options);
    }
    throw std::invalid_argument("unknown command " + name);
}

// With --timeout, the server's confirmation of what was sent is awaited as long as the command waits: a busy
// server takes thousands of texts slower than the application's own limit for one. The sign-in waits as long too
// when that is longer than the default (a loaded machine's server may take many seconds to let a client in).
std::shared_ptr<ImToolSession> ImToolCommands::signIn(const std::string& user, const ImToolOptions& options) const
{
    const auto password = accounts_.password(user);
    if (!password) throw ImToolError("the data folder has no IM password for " + user);
    // Works on a copy, so one command's timeout does not alter the settings kept for later
    // sign-ins.
    svc::XmppSettings settings = settings_;
    if (options.timeout) settings.sendTimeoutSeconds = static_cast<int>(options.timeout->count());
    // With --timeout 5 the sign-in still waits up to 30 seconds while the send limit becomes 5;
    // with --timeout 90 both are 90.
    return ImToolSession::signIn(settings, user, *password, std::max(kDefaultTimeout, options.timeout.value_or(Seconds{0})));
}

Seconds ImToolCommands::timeout(const ImToolOptions& options) const
{
    return options.timeout.value_or(kDefaultTimeout);
}

int ImToolCommands::send(const ImToolOptions& options, const std::string& to, const svc::ImMessage& draft)
{
    auto session = signIn(options.as, options);
    // Returns the message as the server confirmed it, or throws, so the line below is never
    // written for an undelivered message.
    const svc::ImMessage message = session->sendAndWait(draft, timeout(options));
    out_ << nlohmann::json{{"event", "sent"}, {"id", message.messageId}, {"to", to}, {"text", message.text}}.dump() << "\n";
    return 0;
}

// COUNT texts "TEXT 1" .. "TEXT COUNT" in a row, as fast as the server takes them.
int ImToolCommands::sendMany(const ImToolOptions& options, const std::string& to, const std::string& count,
                             const std::string& text)
{
    std::size_t used = 0;
    const long many = std::stol(count, &used);
    // Comparing used with the length refuses trailing characters: "12x" converts to 12 but uses 2
    // of 3 characters.
    if (used != count.size() || many < 1 || many > 100000) throw std::invalid_argument("send-many takes 1 to 100000 texts");
    std::vector<svc::ImMessage> drafts;
    for (long i = 1; i <= many; ++i) drafts.push_back(draftTo(to, svc::ImMessageBody::textBody(text + " " + std::to_string(i))));
    auto session = signIn(options.as, options);
    // The timeout counts for each round of 500 rather than for the whole burst: 1200 texts go as
    // 500, 500 and 200 and may wait up to three timeouts.
    session->sendAllAndWait(drafts, timeout(options));
    out_ << nlohmann::json{{"event", "sent"}, {"to", to}, {"count", many}}.dump() << "\n";
    return 0;
}

// The picture goes as it is (JPEG, PNG or GIF), from a copy under a name of ours.
svc::ImMessage ImToolCommands::picture(const std::string& to, const std::string& file) const
{
    std::string extension = fs::path(file).extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string bytes = readBytes(file);
    const auto size = ui::ImageProbe::pixelSize(bytes);
    // Both tests must pass: the extension names the copy, and the probe on the bytes supplies the
    // pixel size the body needs. A text file renamed to .png fails the second.
    if (!kPictureExtensions.count(extension) || !size) throw ImToolError(file + " is no JPEG, PNG or GIF picture");
    const fs::path copy = fnd::StorageFolders::tmp() / ("picture" + extension);
    fnd::StorageFolders::ensureFolder(copy.parent_path());
    // The copy's name depends only on the extension, so a copy left by an earlier picture has to
    // be overwritten; without the option copy_file would fail on it.
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    return draftTo(to, svc::ImMessageBody::pictureBody(copy.string(), {size->width, size->height}, "image" + extension));
}

// The voice goes as the application records it: AMR-NB, its length in whole seconds.
svc::ImMessage ImToolCommands::voice(const std::string& to, const std::string& wav) const
{
    const fs::path amr = fnd::StorageFolders::tmp() / "voice.amr";
    fnd::StorageFolders::ensureFolder(amr.parent_path());
    try {
        const double seconds = media::WavFile::readInfo(wav).duration();
        media::AmrEncoder().encodeFile(wav, amr);
        // Rounds to the nearest second but never below 1: 2.4 gives 2, 2.5 gives 3, and 0.3 gives
        // 1 rather than 0.
        return draftTo(to, svc::ImMessageBody::voiceBody(amr.string(), std::max<std::int64_t>(1, std::llround(seconds)), "audio"));
    } catch (const media::MediaError& error) {
        // Puts the WAV's name in front of the media error, so both an unreadable header and a
        // failed encoding name the file.
        throw ImToolError(wav + ": " + error.what());
    }
}

// A notice: the JSON object's "text" is the message text (the kind's name when missing), its other keys
// are the ext; the kind's key is 1 when the object does not give it, and a "pk" object travels as JSON text.
svc::ImMessage ImToolCommands::notice(const std::string& to, const std::string& kind, const std::string& json) const
{
    if (!kNoticeKinds.count(kind)) throw std::invalid_argument("a notice is homework, check, system or pk, not " + kind);
    nlohmann::json ext = nlohmann::json::parse(json, nullptr, false);
    if (!ext.is_object()) throw std::invalid_argument("the notice's JSON is no object");
    // For homework with {"text":"Page 3","n":7} the text becomes "Page 3" and the ext ends as
    // {"n":7,"homework":1}. The text must be read before the erase below removes it.
    const std::string text = ext.value("text", kind);
    ext.erase("text");
    if (!ext.contains(kind)) ext[kind] = 1;
    // Runs after the default was filled in, so a missing pk goes out as the string "1". A pk that
    // is already a string is kept, which avoids quoting it twice.
    if (kind == "pk" && !ext["pk"].is_string()) ext["pk"] = ext["pk"].dump();
    return draftTo(to, svc::ImMessageBody::textBody(text), ext);
}

int ImToolCommands::request(const ImToolOptions& options, const std::string& to, const std::string& message)
{
    auto session = signIn(options.as, options);
    // buddyOperation supplies done and turns the run loop until it is called; an error or silence
    // from the server throws before the line below is written.
    session->buddyOperation([&](auto done) { session->im().addBuddy(to, message, done); }, "the request to " + to,
                            timeout(options));
    out_ << nlohmann::json{{"event", "requested"}, {"to", to}, {"message", message}}.dump() << "\n";
    return 0;
}

int ImToolCommands::accept(const ImToolOptions& options, const std::string& from)
{
    auto session = signIn(options.as, options);
    // Searches the whole list, so a request that arrived during the sign-in counts as well as one
    // still to come.
    const auto requested = [&] {
        return std::any_of(session->requests.begin(), session->requests.end(),
                           [&](const ImToolRequest& request) { return request.from == from; });
    };
    // This wait and the acceptance below each get the full timeout, so the command may take twice
    // that after signing in.
    if (!ImToolSession::waitFor(requested, timeout(options))) throw ImToolError("no friend request from " + from);
    session->buddyOperation([&](auto done) { session->im().acceptBuddyRequest(from, done); }, "accepting " + from,
                            timeout(options));
    out_ << nlohmann::json{{"event", "accepted"}, {"from", from}}.dump() << "\n";
    return 0;
}

// A asks B, B accepts, and A's client answers B's subscription by itself: both end as friends.
int ImToolCommands::befriend(const ImToolOptions& options, const std::string& a, const std::string& b)
{
    auto first = signIn(a, options);
    auto second = signIn(b, options);
    // Only a follow state of Both counts as friendship; a one-sided subscription does not. mutual
    // below asks this of both sessions, since each side's list is updated separately.
    const auto friends = [](const ImToolSession& session, const std::string& other) {
        return std::any_of(session.buddies.begin(), session.buddies.end(), [&](const svc::ImBuddy& buddy) {
            return buddy.userName == other && buddy.followState == svc::ImFollowState::Both;
        });
    };
    const auto mutual = [&] { return friends(*first, b) && friends(*second, a); };
    // The callbacks only count the answers; the lists themselves are read from buddies, which
    // didUpdateBuddyList fills. Without this wait mutual() would look at empty lists and ask
    // existing friends again.
    int rosters = 0;
    first->im().fetchBuddyList([&rosters](auto, auto) { ++rosters; });
    second->im().fetchBuddyList([&rosters](auto, auto) { ++rosters; });
    if (!ImToolSession::waitFor([&] { return rosters == 2; }, timeout(options)))
        throw ImToolError("the IM server did not hand over the friend lists");
    // Two users who are friends already skip the whole exchange, so repeating the command succeeds
    // with the same output line.
    if (!mutual()) {
        first->buddyOperation([&](auto done) { first->im().addBuddy(b, "", done); }, "the request to " + b, timeout(options));
        const auto requested = [&] {
            return std::any_of(second->requests.begin(), second->requests.end(),
                               [&](const ImToolRequest& request) { return request.from == a; });
        };
        // The second session must have heard the request before it can accept it, and the two
        // sessions hear the server independently.
        if (!ImToolSession::waitFor(requested, timeout(options))) throw ImToolError(b + " never heard " + a + "'s request");
        second->buddyOperation([&](auto done) { second->im().acceptBuddyRequest(a, done); }, "accepting " + a,
                               timeout(options));
        // Completion of the acceptance is not yet friendship: the updated lists still have to
        // reach both sessions.
        if (!ImToolSession::waitFor(mutual, timeout(options))) throw ImToolError(a + " and " + b + " did not become friends");
    }
    out_ << nlohmann::json{{"event", "friends"}, {"users", {a, b}}}.dump() << "\n";
    return 0;
}

// What was stored for the account, until the server says all of it came (waited for as long as any command
// waits); then, without --expect, what comes within --timeout when it is given, and with --expect, what comes
// until a message whose text contains it (status 0; at once when a stored one did) or the timeout (status 1).
int ImToolCommands::receive(const ImToolOptions& options)
{
    auto session = signIn(options.as, options);
    std::size_t printed = 0, requestsPrinted = 0;
    bool found = false;
    // Prints what has been added since the last call. The two counters live outside the lambda, so
    // each entry is printed once however often the wait conditions call it. Within one call
    // requests come before messages, whatever order they arrived in between them.
    const auto drain = [&] {
        for (; requestsPrinted < session->requests.size(); ++requestsPrinted) {
            const ImToolRequest& request = session->requests[requestsPrinted];
            // The message key is always present and is JSON null when the request came without
            // one.
            out_ << nlohmann::json{{"event", "request"}, {"from", request.from},
                                   {"message", request.message ? nlohmann::json(*request.message) : nlohmann::json()}}
                        .dump()
                 << "\n";
        }
        for (; printed < session->received.size(); ++printed) {
            const svc::ImMessage& message = session->received[printed];
            out_ << messageLine(message).dump() << "\n";
            if (options.expect && message.text.find(*options.expect) != std::string::npos) found = true;
        }
        // Lets a program reading through a pipe see each line while the command is still waiting.
        out_.flush();
    };
    if (options.expect) {
        // The condition prints as a side effect each time it is checked. A match alone does not
        // end the wait: the stored messages must also have come completely, so that none of them
        // is missing from the output.
        ImToolSession::waitFor([&] { drain(); return found && session->offlineDelivered; },
                               options.timeout.value_or(kDefaultReceiveTimeout));
        // Catches what arrived after the condition was last checked; it may still set found. The
        // status depends on found alone, even if the stored messages were not complete in time.
        drain();
        if (!found) std::cerr << "imtool: no message with \"" << *options.expect << "\" came to " << options.as << "\n";
        return found ? 0 : 1;
    }
    ImToolSession::waitFor([&] { drain(); return session->offlineDelivered; }, options.timeout.value_or(kDefaultTimeout));
    // The condition never holds, so this listens for the full timeout. It starts after the wait
    // for stored messages, which has its own limit: --timeout 5 can take up to 10 seconds after
    // the sign-in.
    if (options.timeout) ImToolSession::waitFor([&] { drain(); return false; }, *options.timeout);
    drain();
    return 0;
}

} // namespace imtool
