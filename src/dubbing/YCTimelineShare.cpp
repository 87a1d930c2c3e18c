/*
 * Turns a work into a link to its share page and hands link, text and picture to the share
 * service. The school address is reduced first, and if nothing usable is left the whole post is
 * dropped with a failure hint. The service's answer comes through a callback, which picks the
 * hint.
 */
#include "dubbing/YCTimelineShare.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/foundation/Configuration.h"
#include "platform/services/ShareService.h"
#include "platform/ui/Hint.h"

std::optional<std::string> YCTimelineShare::domainPart(const std::string& schoolUrl)
{
    std::string domain = schoolUrl;
    const std::size_t scheme = domain.find("://");
    if (scheme != std::string::npos)
        domain.erase(0, scheme + 3);
    // Only one slash is removed and path or port stay, so "host/app/" gives "host/app". The slash
    // goes before the emptiness test, which lets a lone "/" count as no host.
    if (!domain.empty() && domain.back() == '/')
        domain.pop_back();
    if (domain.empty() || domain.front() == '/')
        return std::nullopt;
    return domain;
}

std::optional<std::string> YCTimelineShare::link(const std::string& reid, const std::string& schoolUrl)
{
    const auto domain = domainPart(schoolUrl);
    if (!domain)
        return std::nullopt;
    std::string page = fnd::Configuration::shared()->string("servers.sharePage");
    // Strips trailing slashes from the configured page, as the path appended below brings its own.
    while (!page.empty() && page.back() == '/')
        page.pop_back();
    return page + "/shareDubbingAction.action?reid=" + reid + "&domainUrl=" + *domain;
}

void YCTimelineShare::share(const std::string& reid, const std::string& text, const std::string& picture,
                            const ui::ViewController* presenter)
{
    const auto url = link(reid, DataSource::sharedDataSource()->appInfo()->schoolUrl);
    if (!url) {
        ui::Hint::show("分享失败");
        return;
    }
    auto& service = services::ShareService::current();
    // The link reaches the service as its state and not as an argument of the post, so it must be
    // set before postToTimeline.
    service.setTimelineLink(*url);
    // The callback captures nothing, so it does not depend on how long this call's arguments live.
    // An outcome other than the two tested shows no hint.
    service.postToTimeline(text, picture, presenter, [](services::ShareService::PostOutcome outcome) {
        if (outcome == services::ShareService::PostOutcome::Posted)
            ui::Hint::show("分享成功");
        else if (outcome == services::ShareService::PostOutcome::LinkCopied)
            ui::Hint::show("链接已复制");
    });
}

void YCTimelineShare::shareWork(const YCVoiceModel& work, bool coverLoaded, const ui::ViewController* presenter)
{
    // numberText gives a string id without the quotes a JSON dump would add; a null id leaves
    // "reid=" empty.
    share(YCVoiceModel::numberText(work.voiceID), ScreenHelpers::filled(kShareText, {work.realName}),
          coverLoaded ? YCGalleryViews::bigCover(work.imageUrl) : "Icon", presenter);
}
