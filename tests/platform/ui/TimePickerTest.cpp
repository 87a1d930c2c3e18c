/*
 * Drives a time picker's hour and minute wheels with simulated touches and a clock that the tests
 * advance by hand. The fixture puts a picker set to 8:30 in a window and records what it reports;
 * drags, flicks and taps then go through the window, and the tests compare the chosen time, the
 * reports and the wheels' resting place. The device tests build their own driver and picker for
 * each screen, because row height and type size depend on the device in use.
 */
#include "platform/ui/PickerView.h"
#include "platform/ui/TimePicker.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace time_picker_test {

using ui::PickerView;
using ui::Point;

class TimePickerTest : public ::testing::Test {
protected:
    TimePickerTest()
    {
        picker = ui::make<ui::TimePicker>(ui::Rect{0, 300, 320, 170});
        picker->setTime(8, 30);
        // Each report is stored as hour:minute without leading zeros, so half past nine reads
        // "9:30" although the wheel's row says "09".
        picker->addTarget([this](ui::Control& c) {
            auto& t = static_cast<ui::TimePicker&>(c);
            changes.push_back(std::to_string(t.hour()) + ":" + std::to_string(t.minute()));
        }, ui::ValueChanged);
        ui.window().addSubview(picker);
        ui.settle();
    }

    // A finger on `wheel`'s middle that moves `rows` rows up (negative: down) in `seconds`, in ten steps,
    // then rests `rest` seconds before it lets go.
    void drag(PickerView& wheel, double rows, double seconds, double rest = 0)
    {
        // A null target view converts to window coordinates, which is what the window's touch
        // calls take.
        const Point from = wheel.convertPointTo(wheel.bounds().center(), nullptr);
        ui.window().touchDown(from);
        Point at = from;
        for (int i = 1; i <= 10; ++i) {
            ui.advance(seconds / 10);
            // y grows downwards, so a positive row count moves the finger up and brings later rows
            // to the middle. The position is worked out from the start each time, so the tenth
            // step ends exactly on the full distance.
            at = {from.x, from.y - rows * PickerView::rowHeight() * i / 10};
            ui.window().touchMove(at);
        }
        if (rest > 0) {
            // The repeated move at the same point, after time has passed, shows the wheel a finger
            // at rest; without the pause the drag ends as a flick.
            ui.advance(rest);
            ui.window().touchMove(at);
        }
        ui.window().touchUp(at);
    }
    // Whether the wheel has come to rest with its selected row across the middle.
    static bool settled(const PickerView& wheel)
    {
        // The comparison is exact on purpose: a wheel at rest must sit on its row, not merely near
        // it.
        return !wheel.isTurning() && wheel.rowFrame(wheel.selectedRow()).midY() == wheel.bounds().midY();
    }

    // Inside the fixture `ui.` means this driver while `ui::` still names the namespace, since
    // lookup before `::` skips variables. Being declared first, the driver outlives the fixture's
    // picker pointer.
    testsupport::UiDriver ui;
    std::shared_ptr<ui::TimePicker> picker;
    std::vector<std::string> changes;
};

TEST_F(TimePickerTest, TheWheelsShowTheTimeSetInCodeWithoutReportingIt)
{
    EXPECT_EQ(picker->hourWheel().selectedRow(), 8);
    EXPECT_EQ(picker->minuteWheel().selectedRow(), 30);
    EXPECT_EQ(picker->hourWheel().rows().at(8), "08");
    EXPECT_EQ(picker->minuteWheel().rows().size(), 60u);
    EXPECT_TRUE(settled(picker->hourWheel()));
    EXPECT_LT(picker->hourWheel().frame().maxX(), picker->minuteWheel().frame().minX()) << "side by side";
    EXPECT_EQ(picker->selectionBand().midY(), picker->bounds().midY());
    EXPECT_TRUE(changes.empty());
}

TEST_F(TimePickerTest, ASlowDragTurnsTheWheelWithTheFingerAndSnapsToARow)
{
    drag(picker->hourWheel(), 3.3, 1.0, 0.5);
    // The hour is read before the clock moves on, so the row is already chosen when the finger
    // lifts: 8 + 3.3 = 11.3 gives 11. Only the wheel's movement onto that row takes more time.
    EXPECT_EQ(picker->hour(), 11) << "3.3 rows up, finger at rest when it let go: three rows on";
    ui.advance(1);
    EXPECT_TRUE(settled(picker->hourWheel()));
    drag(picker->minuteWheel(), -2.2, 1.0, 0.5);
    // 30 - 2.2 = 27.8, and the nearest row is 28.
    EXPECT_EQ(picker->minute(), 28);
    // One report for each drag; the rows passed on the way are not reported.
    EXPECT_EQ(changes, (std::vector<std::string>{"11:30", "11:28"}));
}

TEST_F(TimePickerTest, AFlickRunsOnSlowsDownAndSnapsWithinTheWheel)
{
    drag(picker->minuteWheel(), 2, 0.1);
    ui.advance(0.05);
    EXPECT_TRUE(picker->minuteWheel().isTurning());
    // Kept to show below that the row picked at release is the one the wheel stops on.
    const int chosen = picker->minute();
    EXPECT_GT(chosen, 32) << "the wheel runs on past where the finger left it";
    // It slows down: each frame moves it less than the one before.
    std::vector<double> middles;
    for (int i = 0; i < 5; ++i) {
        // Row 0 moves up as later rows come to the middle, so its midY falls and each earlier
        // value minus the next is the distance covered in one frame.
        middles.push_back(picker->minuteWheel().rowFrame(0).midY());
        ui.advance(1.0 / 60);
    }
    for (std::size_t i = 2; i < middles.size(); ++i)
        EXPECT_LE(middles[i - 1] - middles[i], middles[i - 2] - middles[i - 1] + 1e-9);
    ui.advance(2);
    EXPECT_TRUE(settled(picker->minuteWheel()));
    EXPECT_EQ(picker->minute(), chosen);
    // A flick far past the end stops on the last row: the wheels do not wrap round.
    drag(picker->hourWheel(), 40, 0.1);
    ui.advance(2);
    EXPECT_EQ(picker->hour(), 23);
    EXPECT_TRUE(settled(picker->hourWheel()));
}

TEST_F(TimePickerTest, ATapOnARowAboveOrBelowTurnsTheWheelToIt)
{
    PickerView& hours = picker->hourWheel();
    // Starting from 8, the taps land two rows below the middle, one above and two above. The wheel
    // must rest between them, as the next row's place is read from its new position.
    for (int row : {10, 9, 7}) {
        EXPECT_TRUE(ui.tapAt(hours.convertPointTo(hours.rowFrame(row).center(), nullptr)));
        ui.advance(1);
        EXPECT_EQ(picker->hour(), row);
        EXPECT_TRUE(settled(hours));
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"10:30", "9:30", "7:30"}));
}

// On each device: the wheels' row height and the type of their middle and edge rows, and a tap two rows below
// the band still turns the hour wheel two rows on with the taller rows.
TEST(TimePickerDeviceTest, ATabletsWheelsHaveTheTabletsRowsAndTypeAndTheirRowsTakeTheirTaps)
{
    struct Case {
        ui::Device device;
        double rowHeight, middleType, edgeType;
    };
    for (const Case& c :
         {Case{ui::Device::phone320x568(), 32, 21, 17}, Case{ui::Device::tablet768x1024(), 44, 28, 28 - 16.0 / 3}}) {
        SCOPED_TRACE(c.device.screenSize().width);
        // The driver comes first because `rowFont` and `rowHeight` are given no device, yet must
        // answer with this one's values.
        testsupport::UiDriver ui(c.device);
        auto picker = ui::make<ui::TimePicker>(ui::Rect{0, 100, c.device.screenSize().width, 250});
        picker->setTime(20, 0);
        ui.window().addSubview(picker);
        ui.settle();
        PickerView& hours = picker->hourWheel();
        EXPECT_EQ(hours.rowFrame(20).height(), c.rowHeight);
        EXPECT_EQ(hours.rowFrame(21).minY(), hours.rowFrame(20).maxY()) << "rows follow each other without gaps";
        EXPECT_EQ(picker->selectionBand().height(), c.rowHeight) << "the band is one row high";
        EXPECT_DOUBLE_EQ(PickerView::rowFont(0).size, c.middleType);
        EXPECT_DOUBLE_EQ(PickerView::rowFont(1).size, c.edgeType);
        EXPECT_DOUBLE_EQ(PickerView::rowFont(2).size, c.edgeType) << "no smaller past the edge";
        const Point band = picker->convertPointTo(picker->selectionBand().center(), nullptr);
        // The x comes from the hour wheel because the picker's own centre is not that wheel's
        // middle. Two row heights below the band lies row 20 + 2 = 22.
        const double hourX = hours.convertPointTo(hours.bounds().center(), nullptr).x;
        ASSERT_TRUE(ui.tapAt({hourX, band.y + 2 * c.rowHeight}));
        ui.advance(1);
        EXPECT_EQ(picker->hour(), 22);
    }
}

// The wheels stop at whole rows: none is cut in half at their top or bottom edge, whatever the picker's height,
// and the middle row still lies across the picker's band.
TEST(TimePickerDeviceTest, TheWheelsShowWholeRowsAtTheirEdges)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        for (const double height : {170.0, 250.0, 200.0, 137.0, 44.0 * 5}) {
            SCOPED_TRACE(std::to_string(device.screenSize().width) + " wide, " + std::to_string(height) + " high");
            testsupport::UiDriver ui(device);
            auto picker = ui::make<ui::TimePicker>(ui::Rect{0, 100, device.screenSize().width, height});
            picker->setTime(20, 30);
            ui.window().addSubview(picker);
            ui.settle();
            for (PickerView* wheel : {&picker->hourWheel(), &picker->minuteWheel()}) {
                // A 200 high picker would hold 6.25 of the phone's 32 point rows. Six would fit
                // but leave no middle row, so the wheel may show five at most.
                const double rows = wheel->bounds().height() / PickerView::rowHeight();
                EXPECT_DOUBLE_EQ(rows, std::round(rows)) << "whole rows";
                EXPECT_EQ(static_cast<int>(std::round(rows)) % 2, 1) << "an odd number, the middle one across the band";
                EXPECT_LE(wheel->frame().height(), height);
                EXPECT_DOUBLE_EQ(wheel->frame().midY(), picker->bounds().midY());
                for (int row = 0; row < static_cast<int>(wheel->rows().size()); ++row) {
                    const ui::Rect frame = wheel->rowFrame(row);
                    // The small tolerance lets a row that just touches the edge count as wholly
                    // inside or wholly outside despite rounding.
                    const bool inside = frame.minY() >= wheel->bounds().minY() - 1e-9 &&
                                        frame.maxY() <= wheel->bounds().maxY() + 1e-9;
                    const bool outside = frame.maxY() <= wheel->bounds().minY() + 1e-9 ||
                                         frame.minY() >= wheel->bounds().maxY() - 1e-9;
                    EXPECT_TRUE(inside || outside) << "row " << row << " cut at the edge";
                }
            }
            // The two bands belong to different views, so the wheel's is converted to the picker's
            // coordinates before their middles are compared.
            EXPECT_DOUBLE_EQ(picker->hourWheel().convertRectTo(picker->hourWheel().selectionBand(), picker.get()).midY(),
                             picker->selectionBand().midY());
        }
    }
}

}  // namespace time_picker_test
