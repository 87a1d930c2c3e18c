#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The chat's location screen, titled "位置": a marker on a plain map panel, the address, the coordinates
// ("北纬 39.908823°  东经 116.397470°") and the button "在地图中打开", which opens the map site's page of the
// place in the desktop's browser. The page's address comes from the configuration's kMapLinkKey, a pattern
// whose "{latitude}" and "{longitude}" are filled with the coordinates (six decimals); only an https address
// is opened, anything else leaves the button disabled.
//
// Push it:
//
//     navigationController()->pushViewController(
//         std::make_shared<LocationViewController>(model.address, model.latitude, model.longitude), true);
class LocationViewController : public ui::ViewController {
public:
    static constexpr const char* kMapLinkKey = "im.mapLink";
    static constexpr const char* kDefaultMapLink =
        "https://www.openstreetmap.org/?mlat={latitude}&mlon={longitude}#map=16/{latitude}/{longitude}";
    static constexpr const char* kOpenInMap = "在地图中打开";

    LocationViewController(std::string address, double latitude, double longitude);

    const std::string& address() const { return address_; }
    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }
    // The coordinates as the screen shows them.
    std::string coordinatesText() const;
    // The page of the place: `pattern` filled with the coordinates; empty when the coordinates are off the
    // earth (or not numbers) or the result is not a plain https address.
    static std::string mapLink(const std::string& pattern, double latitude, double longitude);
    // The configured page of this place (empty as above).
    std::string mapLink() const;
    // The button's action: opens mapLink() through the application; false when there is none to open or the
    // desktop did not take it.
    bool openInMap();

    ui::Button& openButton() { return view(), *open_; }

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;

private:
    std::string address_;
    double latitude_;
    double longitude_;
    std::shared_ptr<ui::Button> open_;
};
