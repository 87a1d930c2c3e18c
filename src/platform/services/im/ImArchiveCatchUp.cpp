/*
 * Walks the server's archive one page at a time: a request goes out, its answer is handed to the
 * store callback with the place it reaches, and only a successful write asks for the next page.
 * The run number ties these callbacks together: starting and stopping both raise it, so an answer
 * that comes late for an earlier run changes nothing. Pending callbacks hold only weak pointers,
 * so they do not keep the object alive.
 */
#include "platform/services/im/ImArchiveCatchUp.h"

#include "platform/foundation/Log.h"

namespace svc {
namespace {

constexpr const char* kCatchUpTag = "ImArchiveCatchUp";

} // namespace

std::shared_ptr<ImArchiveCatchUp> ImArchiveCatchUp::make(std::shared_ptr<ImTransport> transport, Store store)
{
    return std::shared_ptr<ImArchiveCatchUp>(new ImArchiveCatchUp(std::move(transport), std::move(store)));
}

ImArchiveCatchUp::ImArchiveCatchUp(std::shared_ptr<ImTransport> transport, Store store)
    : transport_(std::move(transport)), store_(std::move(store))
{
}

void ImArchiveCatchUp::start(const std::optional<ImArchiveMarker>& place, const std::optional<Held>& held)
{
    // Must come first: it raises the run number and clears the flags and the held texts that the
    // next lines set.
    stop();
    started_ = true;
    held_ = held;
    ask(place.value_or(ImArchiveMarker{}), held ? kProbe : ImTransport::kArchivePage);
}

void ImArchiveCatchUp::stop()
{
    ++run_;
    started_ = false;
    caughtUp_ = false;
    held_.reset();
}

void ImArchiveCatchUp::ask(const ImArchiveMarker& from, int most)
{
    transport_->fetchArchive(from.id, from.stampMs, most,
                             [weak = weak_from_this(), run = run_, from](ImArchivePage page, std::optional<ImError> error) {
                                 auto self = weak.lock();
                                 if (self && self->run_ == run) self->answered(from, std::move(page), error);
                             });
}

void ImArchiveCatchUp::answered(const ImArchiveMarker& from, ImArchivePage page, const std::optional<ImError>& error)
{
    // The second question carries an empty id, so a failure of that one falls through to the log
    // line below: at most one retry for each place. `held_` is still set here, so a retried probe
    // stays a probe.
    if (error && !from.id.empty()) {
        fnd::Log::info(kCatchUpTag, "the archive did not answer after the stored place; asking by its time");
        return ask({{}, from.stampMs}, held_ ? kProbe : ImTransport::kArchivePage);
    }
    // Emptied with the first answer that is not retried, so only that one is compared with the
    // held texts and later requests ask for full pages.
    const std::optional<Held> held = std::exchange(held_, std::nullopt);
    if (error) return fnd::Log::info(kCatchUpTag, "the archive did not answer: " + error->description);
    if (page.last.empty()) { // nothing after the place
        caughtUp_ = true;
        return;
    }
    // The held texts follow the place straight on: they are in the store already.
    if (held && page.last == held->first.id) return keep({}, held->last, false);
    // A page may bring an id but no messages; the id then moves on while the earlier time stays.
    const ImArchiveMarker next{page.last, page.messages.empty() ? from.stampMs : page.messages.back().timestamp};
    keep(std::move(page.messages), next, page.complete);
}

void ImArchiveCatchUp::keep(std::vector<ImMessage> messages, const ImArchiveMarker& next, bool complete)
{
    store_(std::move(messages), next, [weak = weak_from_this(), run = run_, next, complete](bool done) {
        auto self = weak.lock();
        if (!self) return;
        if (!done) return fnd::Log::warning(kCatchUpTag, "archived messages could not be stored; trying at the next connection");
        self->stored(run, next, complete);
    });
}

void ImArchiveCatchUp::stored(unsigned run, const ImArchiveMarker& next, bool complete)
{
    // The page of a replaced run is stored all the same, but it must neither ask on nor report the
    // archive's end for the new run.
    if (run != run_) return;
    if (complete)
        caughtUp_ = true;
    else
        ask(next);
}

} // namespace svc
