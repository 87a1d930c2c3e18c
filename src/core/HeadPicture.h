#pragma once

#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// A user's head picture: its address "servers.headPictureHost/DOMAIN/USER.jpg", and its ageing rule: when the
// cached picture of an address is older than the screen's limit, the whole image cache is cleared so that
// every head picture is fetched again.
class HeadPicture {
public:
    // The limits: the friend, conversation and ranking rows; the personal page, add-friend rows, profile card
    // and the pupil's own picture on the word home.
    static constexpr double kListAge = 7200;
    static constexpr double kPageAge = 300;
    static constexpr const char* kPlaceholder = "sideView_placeholderImage.png";

    // The address of `userId`'s picture in the school `domainId`.
    static std::string url(const std::string& domainId, const std::string& userId);
    // The address of an IM user's picture; the IM name is "DOMAIN_USERID".
    static std::string urlOf(const std::string& imUserName);
    // Clears the whole image cache when its picture of `url` is older than `maxAgeSeconds`.
    static void age(const std::string& url, double maxAgeSeconds);
    // Loads the picture at `url` into `view` over the placeholder, after the ageing rule when a limit is given.
    static void show(ui::ImageView& view, const std::string& url, std::optional<double> maxAgeSeconds = std::nullopt);
};
