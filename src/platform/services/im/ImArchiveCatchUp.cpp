#include "platform/services/im/ImArchiveCatchUp.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace svc {
namespace {

constexpr const char* kCatchUpTag = "ImArchiveCatchUp";

} // namespace

std::shared_ptr<ImArchiveCatchUp> ImArchiveCatchUp::make(std::shared_ptr<ImTransport> transport, std::string user,
                                                         Store store)
{
    return std::shared_ptr<ImArchiveCatchUp>(new ImArchiveCatchUp(std::move(transport), std::move(user), std::move(store)));
}

ImArchiveCatchUp::ImArchiveCatchUp(std::shared_ptr<ImTransport> transport, std::string user, Store store)
    : transport_(std::move(transport)), user_(std::move(user)), store_(std::move(store))
{
}

void ImArchiveCatchUp::start()
{
    stop();
    ImArchiveMarker from = ImAccountSettings::archiveMarker(user_);
    if (from.id.empty() && from.stampMs == 0) {
        // A device follows the archive from its first sign-in on: what came before was delivered elsewhere, or
        // waits in the server's offline store.
        from.stampMs = static_cast<std::int64_t>(std::llround(fnd::RunLoop::main()->clock()->now() * 1000.0));
        ImAccountSettings::setArchiveMarker(user_, from);
    }
    ask(from);
}

void ImArchiveCatchUp::stop()
{
    ++run_;
    caughtUp_ = false;
}

void ImArchiveCatchUp::storedLive(const ImArchiveMarker& marker)
{
    if (caughtUp_) ImAccountSettings::setArchiveMarker(user_, marker);
}

void ImArchiveCatchUp::ask(const ImArchiveMarker& from)
{
    transport_->fetchArchive(from.id, from.stampMs,
                             [weak = weak_from_this(), run = run_, from](ImArchivePage page, std::optional<ImError> error) {
                                 auto self = weak.lock();
                                 if (self && self->run_ == run) self->answered(from, std::move(page), error);
                             });
}

void ImArchiveCatchUp::answered(const ImArchiveMarker& from, ImArchivePage page, const std::optional<ImError>& error)
{
    if (error && !from.id.empty()) {
        fnd::Log::info(kCatchUpTag, "the archive did not answer after the stored place; asking by its time");
        return ask({{}, from.stampMs});
    }
    if (error) return fnd::Log::info(kCatchUpTag, "the archive did not answer: " + error->description);
    if (page.last.empty()) { // nothing after the marker
        caughtUp_ = true;
        return;
    }
    const ImArchiveMarker next{page.last, page.messages.empty() ? from.stampMs : page.messages.back().timestamp};
    store_(std::move(page.messages),
           [weak = weak_from_this(), run = run_, next, complete = page.complete](bool done) {
               auto self = weak.lock();
               if (!self) return;
               if (!done) return fnd::Log::warning(kCatchUpTag, "archived messages could not be stored; trying at the next connection");
               self->stored(run, next, complete);
           });
}

void ImArchiveCatchUp::stored(unsigned run, const ImArchiveMarker& next, bool complete)
{
    ImAccountSettings::setArchiveMarker(user_, next); // stored: marked even when the run gave way meanwhile
    if (run != run_) return;
    if (complete)
        caughtUp_ = true;
    else
        ask(next);
}

} // namespace svc
