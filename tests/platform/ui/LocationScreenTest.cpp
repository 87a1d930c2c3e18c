// The location screen shows the place and opens the configured map page, and only as an https address.
#include "platform/foundation/Configuration.h"
#include "platform/ui/chatkit/LocationViewController.h"
#include "support/ScreenTest.h"

#include <cmath>
#include <limits>

namespace location_screen_test {

class LocationScreenTest : public testsupport::ScreenTest {
protected:
    // Copies the current values, changes the one entry and installs the result as a new shared
    // configuration. The pattern stays in force until another configuration is set, so each test
    // that opens the page sets its own before push().
    static void setMapLink(const std::string& pattern)
    {
        auto values = fnd::Configuration::shared()->values();
        values["im"]["mapLink"] = pattern;
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
    }
    // Puts the screen on top of a plain one without animation and lets it settle, so the caller
    // gets a screen that has already appeared.
    std::shared_ptr<LocationViewController> push(double latitude = 39.908823, double longitude = 116.39747)
    {
        auto nav = driver().showInNavigation(std::make_shared<ui::ViewController>());
        auto screen = std::make_shared<LocationViewController>("北京市东城区天安门广场", latitude, longitude);
        nav->pushViewController(screen, false);
        driver().settle();
        return screen;
    }
};

TEST_F(LocationScreenTest, MapLinksAreFilledPatternsAndOnlyHttpsAddresses)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string osm = LocationViewController::kDefaultMapLink;
    // An empty link means refused. Coordinates are written with six decimals, so -33.8568 becomes
    // -33.856800. The limits 90 and 180 are still accepted, 90.5 and -180.01 are not, nor are NaN
    // and infinity. The scheme may be in capitals and keeps its spelling, a pattern may use just
    // one of the two placeholders, and a missing host, a blank or a line break refuses the whole
    // address.
    const struct {
        std::string pattern;
        double latitude, longitude;
        std::string link;
    } cases[] = {
        {osm, 39.908823, 116.39747,
         "https://www.openstreetmap.org/?mlat=39.908823&mlon=116.397470#map=16/39.908823/116.397470"},
        {"HTTPS://maps.example/@{latitude},{longitude}", -33.8568, -151.2153,
         "HTTPS://maps.example/@-33.856800,-151.215300"},
        {"https://maps.example/?q={latitude}", 90, 180, "https://maps.example/?q=90.000000"},
        {"http://maps.example/?q={latitude},{longitude}", 1, 2, ""},
        {"javascript:alert({latitude})", 1, 2, ""},
        {"file:///etc/passwd?{latitude}", 1, 2, ""},
        {"https:///{latitude}", 1, 2, ""},
        {"https://maps.example/?q={latitude} {longitude}", 1, 2, ""},
        {"https://maps.example/\n{latitude}", 1, 2, ""},
        {"", 1, 2, ""},
        {osm, 90.5, 0, ""},
        {osm, 0, -180.01, ""},
        {osm, nan, 0, ""},
        {osm, 0, std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocationViewController::mapLink(c.pattern, c.latitude, c.longitude), c.link)
            << c.pattern << " " << c.latitude << "," << c.longitude;
}

TEST_F(LocationScreenTest, ShowsThePlaceAndOpensTheConfiguredHttpsPage)
{
    setMapLink("https://maps.example/place?lat={latitude}&lon={longitude}");
    auto screen = push();
    EXPECT_EQ(driver().topController(), screen.get());
    EXPECT_TRUE(driver().findByText("位置")) << "the title on the bar";
    EXPECT_TRUE(driver().findByText("北京市东城区天安门广场"));
    EXPECT_TRUE(driver().findByText("北纬 39.908823°  东经 116.397470°"));
    ASSERT_TRUE(driver().tap(LocationViewController::kOpenInMap));
    // The app object keeps a list of the addresses it was asked to open, so the filled pattern can
    // be compared as a whole.
    EXPECT_EQ(driver().app().openedURLs(),
              std::vector<std::string>{"https://maps.example/place?lat=39.908823&lon=116.397470"});
    // The sign turns into the words for south and west, and the number is shown without it. The
    // text needs neither a place name nor a shown screen.
    EXPECT_EQ(LocationViewController("", -12.5, -45).coordinatesText(), "南纬 12.500000°  西经 45.000000°");
}

TEST_F(LocationScreenTest, AnythingButAnHttpsPageIsNeverOpened)
{
    for (const std::string pattern : {"http://maps.example/?q={latitude},{longitude}", "mailto:a@b.example?{latitude}"}) {
        setMapLink(pattern);
        auto screen = push();
        // The refusal shows in three places: the button is disabled, a tap does not get through,
        // and a direct call of openInMap() returns false.
        EXPECT_FALSE(screen->openButton().isEnabled()) << pattern;
        EXPECT_FALSE(driver().tap(LocationViewController::kOpenInMap));
        EXPECT_FALSE(screen->openInMap());
    }
    setMapLink(LocationViewController::kDefaultMapLink);
    // The pattern is a valid one this time, so the latitude of 91 alone is the reason for the
    // refusal.
    EXPECT_FALSE(push(91, 0)->openInMap()) << "a place off the earth";
    // Looks back over all the attempts above, the two patterns and the impossible place.
    EXPECT_TRUE(driver().app().openedURLs().empty());
}

}  // namespace location_screen_test
