/*
 * Shows a menu of three picture rows under a title bar and opens a list for the row tapped.
 * loadView builds the views, then viewDidLoad fills the picture names and connects the table to
 * this controller. The row index ties everything together: it picks the picture, the title and the
 * list that is pushed. The title bar's back button arrives as a router event and pops the screen.
 */
#include "dubbing/YCFilmVoiceViewController.h"

#include "core/ScreenHelpers.h"
#include "dubbing/YCFilmVoiceTableViewCell.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCMostViewController.h"
#include "dubbing/YCMostViewController_iPad.h"
#include "dubbing/YCRouterEvents.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

namespace {

// Matched by index with imageListArray_, which alone sets the number of rows; a picture added
// there without a title here would read past this array's end.
const char* const kRowTitles[] = {"最热配音", "最新配音", "最佳配音"};

}  // namespace

YCFilmVoiceViewController::YCFilmVoiceViewController(std::string layoutName)
    : ui::ViewController(std::move(layoutName))
{
}

void YCFilmVoiceViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleHeadView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, screen.width, top});
    root->addSubview(titleHeadView_);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    setView(root);
}

void YCFilmVoiceViewController::viewDidLoad()
{
    // Filled before the table gets its data source, since numberOfRows counts these names.
    imageListArray_ = {"yc_filemVoice_most", "yc_filemVoice_latest", "yc_filemVoice_best"};
    titleHeadView_->setTitle("影视配音");
    // shared_from_this works only while a shared_ptr owns the controller, so it must not be
    // created on the stack.
    auto me = std::static_pointer_cast<YCFilmVoiceViewController>(shared_from_this());
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
}

void YCFilmVoiceViewController::viewWillAppear(bool)
{
    // Done at each appearance, so the bar is hidden again if a pushed screen had shown it.
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
}

std::optional<double> YCFilmVoiceViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    // The banners grow with the width (144 points on a 320-point phone), but all three stay on the screen: a
    // tablet's are as high as a third of the room under the title bar, and keep their shape.
    const ui::Size screen = ui::Device::current().screenSize();
    // A 320 by 568 phone gets min(144, 524 / 3) = 144; a 768 by 1024 tablet gets min(345.6, 968 /
    // 3), about 322.7.
    return std::min(screen.width / 320 * 144, (screen.height - YCGalleryViews::titleHeight()) / 3);
}

std::shared_ptr<ui::TableViewCell> YCFilmVoiceViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<YCFilmVoiceTableViewCell>(
        table.dequeueReusableCell(YCFilmVoiceTableViewCell::kIdentifier));
    // The cast also gives null when the table has no cell to reuse, and a new one is made.
    if (!cell)
        cell = std::make_shared<YCFilmVoiceTableViewCell>();
    const auto row = static_cast<std::size_t>(path.row);
    const double height = *heightForRow(table, path);
    // The frame comes before the content because setContent centres the banner by the cell's
    // current width.
    cell->setFrame({0, 0, table.bounds().size.width, height});
    cell->setContent(imageListArray_[row], kRowTitles[row], height);
    return cell;
}

void YCFilmVoiceViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, false);
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // The row number tells the list which works to show: 0 hottest, 1 newest, 2 best.
    if (ScreenHelpers::isTablet())
        navigation->pushViewController(std::make_shared<YCMostViewController_iPad>(path.row), true);
    else
        navigation->pushViewController(std::make_shared<YCMostViewController>(path.row), true);
}

void YCFilmVoiceViewController::routerEvent(const std::string& name, const ui::UserInfo&)
{
    if (name == kRouterEventConfirmHeadEventNameBack)
        YCGalleryViews::pop(*this);
}
