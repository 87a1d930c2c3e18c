/*
 * Loads head pictures into image views through the shared image cache and builds a picture's
 * address from the IM user name.
 */
#include "messaging/HeadPicture.h"

#include "platform/foundation/Configuration.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"

void HeadPicture::show(ui::ImageView& view, const std::string& url, std::optional<double> maxAgeSeconds)
{
    auto& cache = ui::ImageCache::shared();
    if (maxAgeSeconds && !url.empty()) cache.clearIfOlderThan(url, *maxAgeSeconds);
    cache.setImage(view, url, ui::Image::named(kPlaceholder));
}

std::string HeadPicture::urlOf(const std::string& imUserName)
{
    // The first underscore splits: "12_ab_c" gives domain "12" and user "ab_c"; a name without one
    // is all user.
    const auto split = imUserName.find('_');
    const std::string domain = split == std::string::npos ? std::string() : imUserName.substr(0, split);
    const std::string user = split == std::string::npos ? imUserName : imUserName.substr(split + 1);
    return fnd::Configuration::shared()->string("servers.headPictureHost") + "/" + domain + "/" + user + ".jpg";
}
