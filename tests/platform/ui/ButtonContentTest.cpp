#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"

#include <gtest/gtest.h>

namespace button_content_test {

using Alignment = ui::Button::ContentAlignment;
using ui::Rect;

constexpr const char* kShortName = "Ann";
constexpr const char* kLongName = "A name far too long for the forty points the button leaves for it";

// A 200 × 40 button whose content runs from 8 to 196, with a gap of 10 before its title.
std::shared_ptr<ui::Button> makeButton(Alignment alignment, bool picture, const char* title)
{
    auto button = ui::make<ui::Button>(Rect{30, 50, 200, 40});
    button->contentEdgeInsets = {0, 8, 0, 4};
    button->titleEdgeInsets.left = 10;
    button->titleLabel().setFont(ui::Font::system(14));
    button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
    button->contentHorizontalAlignment = alignment;
    if (picture) button->setImage(ui::Image::named("box", {20, 20}));
    if (title) button->setTitle(title);
    return button;
}

void expectNear(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(ButtonContentTest, PictureAndTitleStandWhereTheContentAlignmentPutsThem)
{
    // The title's frame is its text and the one point of slack the painter gives it; its inset stands before.
    const double name = ui::FontMetrics::shared().widthOf(kShortName, ui::Font::system(14)) + 1;
    const double pair = 20 + 10 + name;
    const double middle = 8 + 188.0 / 2;
    struct Case {
        const char* what;
        Alignment alignment;
        bool picture;
        const char* title;
        Rect image, name;
        ui::TextAlignment lines;
    };
    const Case cases[] = {
        {"pair, left", Alignment::Left, true, kShortName, {8, 0, 20, 40}, {38, 0, name, 40}, ui::TextAlignment::Left},
        {"pair, centre", Alignment::Center, true, kShortName, {middle - pair / 2, 0, 20, 40},
         {middle - pair / 2 + 30, 0, name, 40}, ui::TextAlignment::Left},
        {"pair, right", Alignment::Right, true, kShortName, {196 - pair, 0, 20, 40}, {196 - name, 0, name, 40},
         ui::TextAlignment::Left},
        {"picture, left", Alignment::Left, true, nullptr, {8, 0, 20, 40}, {}, ui::TextAlignment::Left},
        {"picture, right", Alignment::Right, true, nullptr, {176, 0, 20, 40}, {}, ui::TextAlignment::Left},
        {"title, left", Alignment::Left, false, kShortName, {}, {18, 0, name, 40}, ui::TextAlignment::Left},
        {"title, right", Alignment::Right, false, kShortName, {}, {196 - name, 0, name, 40}, ui::TextAlignment::Left},
        // Alone in the middle, picture or title takes the whole content and the title aligns as its label says.
        {"picture, centre", Alignment::Center, true, nullptr, {8, 0, 188, 40}, {}, ui::TextAlignment::Center},
        {"title, centre", Alignment::Center, false, kShortName, {}, {18, 0, 178, 40}, ui::TextAlignment::Center},
        // A title too long for the content keeps the picture whole at the content's left whatever the alignment.
        {"long title, left", Alignment::Left, true, kLongName, {8, 0, 20, 40}, {38, 0, 158, 40},
         ui::TextAlignment::Left},
        {"long title, centre", Alignment::Center, true, kLongName, {8, 0, 20, 40}, {38, 0, 158, 40},
         ui::TextAlignment::Left},
        {"long title, right", Alignment::Right, true, kLongName, {8, 0, 20, 40}, {38, 0, 158, 40},
         ui::TextAlignment::Left},
    };
    EXPECT_EQ(ui::Button().contentHorizontalAlignment, Alignment::Center) << "centred unless told";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ui::Button::ContentFrames frames = makeButton(c.alignment, c.picture, c.title)->contentFrames();
        expectNear(frames.image, c.image);
        expectNear(frames.title, c.name);
        EXPECT_EQ(frames.titleAlignment, c.lines);
    }
}

TEST(ButtonContentTest, APictureTheCatalogueCannotMeasureIsMeasuredByTheCaller)
{
    // The host knows a picture's width from its pixels where the catalogue knows none.
    auto button = makeButton(Alignment::Left, false, kShortName);
    button->setImage(ui::Image::named("not-a-known-picture"));
    const double name = ui::FontMetrics::shared().widthOf(kShortName, ui::Font::system(14)) + 1;
    expectNear(button->contentFrames(24).image, {8, 0, 24, 40});
    expectNear(button->contentFrames(24).title, {42, 0, name, 40});
}

} // namespace button_content_test
