#pragma once

#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// Head pictures in the people screens: loaded through the image cache with the placeholder
// "sideView_placeholderImage.png", after the ageing rule: when the cached picture of the address is older
// than the screen's limit, the whole image cache is cleared so that every head picture is fetched again.
class HeadPicture {
public:
    // The limits: the friend and conversation rows, the add-friend rows, personal page and profile card.
    static constexpr double kListAge = 7200;
    static constexpr double kPageAge = 300;
    static constexpr const char* kPlaceholder = "sideView_placeholderImage.png";

    // Without a limit the picture is only loaded.
    static void show(ui::ImageView& view, const std::string& url, std::optional<double> maxAgeSeconds = std::nullopt);
    // The address of an IM user's picture on `servers.headPictureHost`: "/DOMAIN/USERID.jpg".
    static std::string urlOf(const std::string& imUserName);
};
