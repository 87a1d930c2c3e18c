// The rows of the messaging screens on a phone and on a tablet: everything a row shows stays inside the row
// (a tablet's larger head pictures and buttons need its taller rows), and a tablet sets the texts in its larger type.
#include "messaging/AddNewFriendTableViewCell.h"
#include "messaging/ApplyFriendTableViewCell.h"
#include "messaging/MineChallengeTableViewCell.h"
#include "messaging/MineFriendsTableViewCell.h"
#include "messaging/SideTableViewCell.h"
#include "messaging/SystemMessageTableViewCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace tablet_rows_test {

using testsupport::DeviceScope;

// Both members are functions because the table is built once, while the device changes from test
// to test. Each call makes a new cell, or asks for the height, under the device in use at that
// moment.
struct Row {
    const char* name;
    std::function<std::shared_ptr<ui::TableViewCell>()> make;
    std::function<double()> height;
};

const Row kRows[] = {
    {"friend", [] { return std::make_shared<MineFriendsTableViewCell>(); }, &MineFriendsTableViewCell::heightOnDevice},
    {"classmate", [] { return std::make_shared<AddNewFriendTableViewCell>(); }, &AddNewFriendTableViewCell::heightOnDevice},
    {"request", [] { return std::make_shared<ApplyFriendTableViewCell>(); }, &ApplyFriendTableViewCell::heightOnDevice},
    {"challenge", [] { return std::make_shared<MineChallengeTableViewCell>(); }, &MineChallengeTableViewCell::rowHeight},
    {"system messages", [] { return std::make_shared<SystemMessageTableViewCell>(); }, &SystemMessageTableViewCell::rowHeight},
    {"side menu", [] { return std::make_shared<SideTableViewCell>(); }, &SideTableViewCell::rowHeight},
};

// The smallest type of the row's own shown labels and button titles (not the unused built-in labels of a cell).
double smallestType(ui::TableViewCell& cell)
{
    // The start value stays if a row shows no text. With nothing found on either device, the
    // comparison 1000 >= 1400 fails, so an empty row cannot pass unnoticed.
    double smallest = 1000;
    // Just the direct subviews are looked at; a label nested deeper does not count.
    for (const auto& view : cell.contentView().subviews()) {
        if (view->isHidden() || view.get() == &cell.textLabel() || view.get() == &cell.detailTextLabel()) continue;
        if (const auto* label = dynamic_cast<const ui::Label*>(view.get())) smallest = std::min(smallest, label->font().size);
        // A button without a title for the normal state is skipped, since the type size of an
        // empty title says nothing about the row.
        if (auto* button = dynamic_cast<ui::Button*>(view.get()); button && !button->title(ui::Normal).empty())
            smallest = std::min(smallest, button->titleLabel().font().size);
    }
    return smallest;
}

TEST(TabletRowsTest, EveryRowKeepsWhatItShowsInsideItself)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        // The scope has to be in place before the cell is made and its height asked, so that both
        // belong to the same device.
        DeviceScope scope(device);
        for (const Row& row : kRows) {
            const auto cell = row.make();
            const double height = row.height(), width = device.screenSize().width;
            for (const auto& view : cell->contentView().subviews()) {
                // The frame is relative to the content view, so its bottom edge can be compared
                // with the row height directly. Hidden views are checked too, unlike in
                // smallestType.
                const ui::Rect frame = view->frame();
                EXPECT_GE(frame.origin.y, 0) << row.name << " on " << device.pixelSizeName() << ": " << view->describe();
                EXPECT_LE(frame.origin.y + frame.size.height, height)
                    << row.name << " on " << device.pixelSizeName() << ": " << view->describe();
                EXPECT_LE(frame.origin.x + frame.size.width, width) << row.name << " on " << device.pixelSizeName();
            }
        }
    }
}

TEST(TabletRowsTest, ATabletSetsTheRowsInALargerTypeOnTallerRows)
{
    for (const Row& row : kRows) {
        double phoneType = 0, phoneHeight = 0;
        {
            // The phone scope ends with this block, and its numbers are kept outside it for the
            // comparison under the tablet.
            DeviceScope scope(ui::Device::phone320x568());
            phoneType = smallestType(*row.make());
            phoneHeight = row.height();
        }
        DeviceScope scope(ui::Device::tablet768x1024());
        // The factor applies to the smallest type on each device: a row whose smallest text is 10
        // on the phone needs at least 14 on the tablet. The height follows the same rule, so 50
        // becomes at least 70.
        EXPECT_GE(smallestType(*row.make()), phoneType * 1.4) << row.name;
        EXPECT_GE(row.height(), phoneHeight * 1.4) << row.name;
    }
}

} // namespace tablet_rows_test
