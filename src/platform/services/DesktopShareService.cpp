/*
 * Answers a timeline post with a copied link and a line in a file. The link copier is one static
 * shared by all instances, while the link and the other settings belong to each service.
 */
#include "platform/services/DesktopShareService.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace services {
namespace {

DesktopShareService::LinkCopier& linkCopier()
{
    static DesktopShareService::LinkCopier copier;
    return copier;
}

}  // namespace

void DesktopShareService::setCompletionNoticeHidden(bool hidden, int position)
{
    completionNoticeHidden_ = hidden;
    completionNoticePosition_ = position;
}

void DesktopShareService::setLinkCopier(LinkCopier copier)
{
    linkCopier() = std::move(copier);
}

void DesktopShareService::postToTimeline(const std::string& text, const std::string&, const void*,
                                         PostCompletion completion)
{
    const bool copied = static_cast<bool>(linkCopier());
    if (copied)
        linkCopier()(timelineLink_);
    const auto documents = fnd::StorageFolders::documents();
    fnd::StorageFolders::ensureFolder(documents);
    const auto loop = fnd::RunLoop::main();
    const double time = loop ? loop->clock()->now() : 0;
    const nlohmann::json record = {{"link", timelineLink_}, {"text", text}, {"time", time}};
    // A plain dump() throws on text that is not valid UTF-8; the replace handler writes a
    // substitute character instead. Compact output keeps a record on one line.
    std::ofstream(documents / "shares.jsonl", std::ios::app)
        << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!completion)
        return;
    const PostOutcome outcome = copied ? PostOutcome::LinkCopied : PostOutcome::NotPosted;
    // Posted, the completion runs after this call has returned; without a main loop it runs
    // before.
    if (loop)
        loop->post([completion, outcome] { completion(outcome); });
    else
        completion(outcome);
}

}  // namespace services
