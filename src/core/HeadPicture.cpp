/*
 * Builds picture addresses from account identifiers and loads the pictures through the shared
 * image cache.
 */
#include "core/HeadPicture.h"

#include "platform/foundation/Configuration.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

std::string HeadPicture::url(const std::string& domainId, const std::string& userId)
{
    return fnd::Configuration::shared()->string("servers.headPictureHost") + "/" + domainId + "/" + userId + ".jpg";
}

std::string HeadPicture::urlOf(const std::string& imUserName)
{
    // Only the first underscore splits: "12_34_5" gives domain "12" and user "34_5". A name
    // without one is taken as the user, with an empty domain.
    const auto split = imUserName.find('_');
    if (split == std::string::npos) return url({}, imUserName);
    return url(imUserName.substr(0, split), imUserName.substr(split + 1));
}

void HeadPicture::age(const std::string& url, double maxAgeSeconds)
{
    if (!url.empty()) ui::ImageCache::shared().clearIfOlderThan(url, maxAgeSeconds);
}

void HeadPicture::show(ui::ImageView& view, const std::string& url, std::optional<double> maxAgeSeconds)
{
    // Ageing comes before loading, so that an outdated picture is cleared before setImage asks the
    // cache.
    if (maxAgeSeconds) age(url, *maxAgeSeconds);
    ui::ImageCache::shared().setImage(view, url, ui::Image::named(kPlaceholder));
}
