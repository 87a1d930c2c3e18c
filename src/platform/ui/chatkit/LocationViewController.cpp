/*
 * Builds the location screen in code and opens a map page for its coordinates. The link is made by
 * filling a configured pattern and is then checked as a whole, and an empty string stands for
 * "nothing to open" throughout. The same check decides whether the button is enabled when the
 * screen appears and whether a press opens anything. The link is built anew each time, so a
 * changed pattern counts from the next appearance or press.
 */
#include "platform/ui/chatkit/LocationViewController.h"

#include "platform/foundation/Configuration.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>

namespace {

constexpr const char* kHttps = "https://";

// Six decimals, whatever the process locale says about the decimal sign.
std::string decimal(double value)
{
    // Coordinates that pass mapLink()'s range check need at most 11 characters, as in
    // "-180.000000".
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr;
    return std::string(text, end);
}

void replaceAll(std::string& text, const std::string& place, const std::string& value)
{
    // The search goes on behind the inserted value, so a value containing the place is not
    // replaced again. The place must not be empty: it would be found at every position and the
    // loop would not end.
    for (auto at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
        text.replace(at, place.size(), value);
}

// "https://" (any case), a host, and no spaces or control characters anywhere.
bool isHttpsAddress(const std::string& link)
{
    const std::string scheme = kHttps;
    if (link.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return false;
    const char first = link[scheme.size()];
    if (first == '/' || first == '?' || first == '#') return false;
    return std::none_of(link.begin(), link.end(), [](char c) {
        // As unsigned values, the bytes of UTF-8 text lie above 0x7F and pass; as signed chars
        // they would be negative and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

std::shared_ptr<ui::Label> label(ui::Rect frame, const std::string& text, ui::Font font, ui::Color color)
{
    auto made = ui::make<ui::Label>(frame, text);
    made->setFont(font);
    made->setTextColor(color);
    made->setNumberOfLines(0);
    return made;
}

// A plain map panel: a pale ground, two roads and the marker in the middle.
std::shared_ptr<ui::View> mapPanel(ui::Rect frame)
{
    auto panel = ui::make<ui::View>(frame);
    panel->setName("mapPanel");
    panel->setBackgroundColor(ui::Color::rgb(232, 238, 226));
    panel->setClipsToBounds(true);
    auto road = ui::make<ui::View>(ui::Rect{0, frame.height() * 0.62, frame.width(), 10});
    road->setBackgroundColor(ui::Color::whiteColor());
    panel->addSubview(road);
    auto crossing = ui::make<ui::View>(ui::Rect{frame.width() * 0.3, 0, 10, frame.height()});
    crossing->setBackgroundColor(ui::Color::whiteColor());
    panel->addSubview(crossing);
    const double pin = 26;
    // The marker's lower edge, not its middle, lies on the panel's centre line: in a panel 267
    // high it runs from 107.5 to 133.5.
    auto marker = ui::make<ui::View>(ui::Rect{(frame.width() - pin) / 2, frame.height() / 2 - pin, pin, pin});
    marker->setName("marker");
    marker->setBackgroundColor(ui::Color::rgb(230, 60, 50));
    marker->layer().cornerRadius = pin / 2;
    marker->layer().borderWidth = 3;
    marker->layer().borderColor = ui::Color::whiteColor();
    panel->addSubview(marker);
    return panel;
}

} // namespace

LocationViewController::LocationViewController(std::string address, double latitude, double longitude)
    : address_(std::move(address)), latitude_(latitude), longitude_(longitude)
{
    setTitle("位置");
}

std::string LocationViewController::coordinatesText() const
{
    // The word carries the sign, so the number is shown without one: -33.856784 and 151.215297
    // give "南纬 33.856784°  东经 151.215297°". Zero counts as north and east.
    return std::string(latitude_ < 0 ? "南纬 " : "北纬 ") + decimal(std::fabs(latitude_)) + "°  " +
           (longitude_ < 0 ? "西经 " : "东经 ") + decimal(std::fabs(longitude_)) + "°";
}

std::string LocationViewController::mapLink(const std::string& pattern, double latitude, double longitude)
{
    // NaN has to be caught by isfinite(), since comparing it with 90 or 180 is false and would let
    // it through.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
        return {};
    std::string link = pattern;
    replaceAll(link, "{latitude}", decimal(latitude));
    replaceAll(link, "{longitude}", decimal(longitude));
    // Checks the filled link, not the pattern, so a placeholder left unfilled does not matter as
    // long as the address passes.
    return isHttpsAddress(link) ? link : std::string();
}

std::string LocationViewController::mapLink() const
{
    return mapLink(fnd::Configuration::shared()->string(kMapLinkKey, kDefaultMapLink), latitude_, longitude_);
}

bool LocationViewController::openInMap()
{
    const std::string link = mapLink();
    return !link.empty() && ui::Application::shared().openURL(link);
}

void LocationViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, margin = 15;
    auto root = ui::make<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(mapPanel({0, 0, w, std::round(screen.height * 0.4)}));
    // y runs down the screen as each item is placed. On a screen 667 high the panel takes 267 and
    // the address starts at 283; with an address 21 high, the coordinates start at 312 and the
    // button at 356.
    double y = std::round(screen.height * 0.4) + 16;
    auto place = label({margin, y, w - 2 * margin, 0}, address_.empty() ? "未知地点" : address_,
                       ui::Font::boldSystem(17), ui::Color::black());
    place->setName("address");
    // The label was made with no height; it now gets what its text needs at this width, so a long
    // address pushes the rest down.
    place->setFrame({margin, y, w - 2 * margin, place->sizeThatFits({w - 2 * margin, 0}).height});
    root->addSubview(place);
    y += place->frame().height() + 8;
    auto coordinates = label({margin, y, w - 2 * margin, 20}, coordinatesText(), ui::Font::system(14), ui::Color::gray());
    coordinates->setName("coordinates");
    root->addSubview(coordinates);
    y += 20 + 24;
    open_ = ui::make<ui::Button>(ui::Rect{margin, y, w - 2 * margin, 44});
    open_->setName("openInMap");
    open_->setTitle(kOpenInMap);
    open_->setTitleColor(ui::Color::whiteColor());
    open_->setBackgroundColor(ui::Color::rgb(0, 122, 255));
    open_->layer().cornerRadius = 6;
    // Captures a plain this: the controller owns the button, and a shared pointer held by the
    // button's handler would keep both alive for good.
    open_->addTarget([this](ui::Control&) { openInMap(); }, ui::TouchUpInside);
    root->addSubview(open_);
    setView(root);
}

void LocationViewController::viewWillAppear(bool)
{
    // open_ exists by now, because beginAppearanceTransition() loads the view before calling this.
    const bool openable = !mapLink().empty();
    open_->setEnabled(openable);
    open_->setAlpha(openable ? 1 : 0.4);
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
}
