/*
 * Shows a paged ranking whose two selector buttons hold the current choice in their tags, which
 * each request reads. A request goes out when the screen loads, when an option is chosen or when
 * the load-more control is pulled, and its reply is added to the board that the table draws from.
 * The page number, the paging flag and the loading flag tie these together: paging ends at the
 * first empty page, and loading keeps a pull from asking twice. Replies arrive through the request
 * manager's delegate list, which the screen joins only while it is showing.
 */
#include "vocabulary/BangDanViewController.h"

#include "core/BackButton.h"
#include "core/HeadPicture.h"
#include "core/ScreenHelpers.h"
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/LoadViewTexts.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "vocabulary/BangDanCell.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

namespace {

const ui::Color kBar = ui::Color::rgb(60, 108, 155);

// The tag is the value sent to the server for this choice, so it must stay matched to its title
// whatever the order in the array.
struct Option {
    const char* title;
    int tag;
};
const Option kTypeOneOptions[] = {{"单次最高分", 0}, {"词汇达人", 1}};
const Option kTypeTwoOptions[] = {{"按班级", 0}, {"按年级", 1}, {"所有人", 2}};

double selectorHeight() { return VocabularyViews::size(56, 40); }

} // namespace

BangDanViewController::BangDanViewController() : ui::ViewController(VocabularyViews::layoutName("BangDanViewController")) {}

BangDanViewController::~BangDanViewController() = default;

// Uses shared_from_this, so the screen must already be owned by a shared_ptr. That rules out
// calling it from the constructor.
std::shared_ptr<BangDanViewController> BangDanViewController::self()
{
    return std::static_pointer_cast<BangDanViewController>(shared_from_this());
}

void BangDanViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, h = selectorHeight();
    const double font = VocabularyViews::size(20, 15);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    auto bar = std::make_shared<ui::View>(ui::Rect{0, 0, w, h});
    bar->setBackgroundColor(kBar);
    root->addSubview(bar);
    // The new button carries the option's title and tag, so the default choice is already in place
    // when viewDidLoad sends the first request.
    auto selector = [&](ui::Rect frame, const char* name, const Option& option) {
        auto button = VocabularyViews::button(frame, name, option.title, ui::Color::clear(), font);
        button->setTag(option.tag);
        root->addSubview(button);
        return button;
    };
    auto icon = [&](ui::Rect frame, const char* name, const char* picture) {
        auto button = std::make_shared<ui::Button>(frame);
        button->setName(name);
        button->setImage(ui::Image::named(picture));
        root->addSubview(button);
        return button;
    };
    const double firstWidth = VocabularyViews::size(200, 110);
    // The starting choice is the first type-one option, tag 0, together with the last type-two
    // option, tag 2.
    typeOne_ = selector({(w - firstWidth) / 2, 0, firstWidth, h}, "typeOne", kTypeOneOptions[0]);
    // The arrow overlaps the button's right edge by 4 points. On a 320 wide phone the button spans
    // 105 to 215 and the arrow starts at 211.
    typeOneIcon_ = icon({(w + firstWidth) / 2 - 4, (h - 16) / 2, 16, 16}, "typeOneIcon", "down-big");
    const double twoX = VocabularyViews::size(608, 245), twoWidth = VocabularyViews::size(120, 56);
    typeTwo_ = selector({twoX, 0, twoWidth, h}, "typeTwo", kTypeTwoOptions[2]);
    typeTwoIcon_ = icon({twoX + twoWidth, (h - 12) / 2, 12, 12}, "typeTwoIcon", "down-small");
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, h, w, screen.height - h - 64});
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    setView(root);
}

void BangDanViewController::viewDidLoad()
{
    setTitle("排行榜");
    // The buttons belong to the screen and keep their actions, so a strong pointer in an action
    // would form a cycle and the screen would never be freed.
    std::weak_ptr<BangDanViewController> weak = self();
    BackButton::install(*this);
    // Makes the action for a selector and its arrow alike; true stands for the first selector,
    // false for the second.
    auto open = [weak](bool first) {
        return [weak, first](ui::Control&) {
            if (auto screen = weak.lock()) screen->openOptions(first);
        };
    };
    typeOne_->addTarget(open(true), ui::TouchUpInside);
    typeOneIcon_->addTarget(open(true), ui::TouchUpInside);
    typeTwo_->addTarget(open(false), ui::TouchUpInside);
    typeTwoIcon_->addTarget(open(false), ui::TouchUpInside);
    page_ = 1;
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->allowsSelection = false;
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    const ui::Size size = tableView_->bounds().size;
    // The control starts just below the visible part of the table; finishLoading moves it once the
    // content's height is known.
    loadMore_ = std::make_shared<EVTableExtendLoadView>(ui::Rect{0, size.height, size.width, size.height},
                                                        EVTableExtendLoadView::kStyleFooter);
    loadMore_->setBackgroundColor(ui::Color::clear());
    LoadViewTexts::apply(*loadMore_);
    loadMore_->setDelegate(self());
    tableView_->addSubview(loadMore_);
    sendRequest();
    showHud();
}

void BangDanViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // Paired with the removal in viewWillDisappear, so a screen that is covered or left gets no
    // replies.
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void BangDanViewController::viewWillDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

// Reads the choice from the selectors' tags and the page from page_, so all three must be set
// before the call. The loading flag stays up until finishLoading takes it down.
void BangDanViewController::sendRequest()
{
    loading_ = true;
    RequestManager::sharedRequestManager()->getWordRank(std::to_string(typeOne_->tag()), std::to_string(typeTwo_->tag()),
                                                        std::to_string(page_));
}

void BangDanViewController::showHud() { hud_ = ui::ProgressHUD::show(&view()); }

void BangDanViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// Does nothing once an empty page has ended the paging or while a request is under way. The page
// is raised before sending, and the failure handler takes that step back.
void BangDanViewController::loadData()
{
    if (!paging_ || loading_) return;
    ++page_;
    sendRequest();
}

// ---- options

void BangDanViewController::openOptions(bool first)
{
    // One panel at a time: a second call while the overlay is up would lose the pointer needed to
    // remove the first.
    if (overlay_) return;
    const bool tablet = ScreenHelpers::isTablet();
    overlay_ = std::make_shared<ui::View>(view().bounds());
    overlay_->setName("overlay");
    overlay_->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<BangDanViewController> weak = self();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideTypeView();
    });
    // As its delegate, the screen can refuse touches for this recogniser, which
    // gestureShouldReceiveTouch does for touches on buttons.
    tap->setDelegate(self());
    overlay_->addGestureRecognizer(tap);
    const double w = view().bounds().size.width;
    ui::Rect panel;
    std::string picture;
    if (first) {
        typeOneIcon_->setImage(ui::Image::named("up-big"));
        panel = tablet ? ui::Rect{(w - 260) / 2, 61, 260, 170} : ui::Rect{(w - 130) / 2, 45, 130, 85};
        picture = tablet ? "big-ipad@2x" : "big@2x";
    } else {
        typeTwoIcon_->setImage(ui::Image::named("up-small"));
        panel = tablet ? ui::Rect{608, 61, 140, 232} : ui::Rect{245, 45, 70, 114};
        picture = tablet ? "small-3-ipad@2x" : "small-3@2x";
    }
    auto image = std::make_shared<ui::ImageView>(panel, ui::Image::named(picture + ".png"));
    overlay_->addSubview(image);
    const std::vector<Option> options = first ? std::vector<Option>(std::begin(kTypeOneOptions), std::end(kTypeOneOptions))
                                              : std::vector<Option>(std::begin(kTypeTwoOptions), std::end(kTypeTwoOptions));
    // Below the panel's tip, the options share its height.
    const double tip = panel.size.height * 0.12;
    // On a phone the first panel is 85 high: the tip takes 10.2 and each of the two options 37.4,
    // so they start at 55.2 and 92.6.
    const double rowHeight = (panel.size.height - tip) / static_cast<double>(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        auto option = std::make_shared<ui::Button>(
            ui::Rect{panel.origin.x, panel.origin.y + tip + static_cast<double>(i) * rowHeight, panel.size.width, rowHeight});
        option->setTitle(options[i].title);
        option->setTag(options[i].tag);
        option->setTitleColor(ui::Color::rgb(51, 51, 51));
        option->titleLabel().setFont(ui::Font::system(VocabularyViews::size(20, 13)));
        option->addTarget(
            [weak, first](ui::Control& control) {
                if (auto screen = weak.lock()) screen->optionChosen(static_cast<ui::Button&>(control), first);
            },
            ui::TouchUpInside);
        overlay_->addSubview(option);
    }
    view().addSubview(overlay_);
}

// A touch on an option button is kept from the overlay's tap recogniser, so it chooses the option
// instead of merely closing the panel.
bool BangDanViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    return !dynamic_cast<ui::Button*>(touch.view);
}

// Puts both arrows back without asking which panel was open, and does no harm when none is.
void BangDanViewController::hideTypeView()
{
    if (overlay_) overlay_->removeFromSuperview();
    overlay_.reset();
    typeOneIcon_->setImage(ui::Image::named("down-big"));
    typeTwoIcon_->setImage(ui::Image::named("down-small"));
}

void BangDanViewController::optionChosen(ui::Button& option, bool first)
{
    // The board is emptied below, so the new ranking has to start from its first page.
    page_ = 1;
    ui::Button& selector = first ? *typeOne_ : *typeTwo_;
    selector.setTitle(option.title(ui::Normal));
    // sendRequest reads this tag, so it must be set before the request goes out.
    selector.setTag(option.tag());
    hideTypeView();
    if (first) {
        // The option with tag 1 has no second choice and no further pages, so the second selector,
        // its arrow and the load-more control are hidden; tag 0 brings them back.
        const bool masters = option.tag() == 1;
        for (ui::View* view : {static_cast<ui::View*>(loadMore_.get()), static_cast<ui::View*>(typeTwo_.get()),
                               static_cast<ui::View*>(typeTwoIcon_.get())})
            view->setHidden(masters);
    }
    board_.setTypeOne(typeOne_->tag());
    board_.clear();
    paging_ = true;
    sendRequest();
    showHud();
}

// ---- replies

void BangDanViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    tableView_->setHidden(false);
    // The old notice is removed before a new one can be made. showNoData(true) overwrites the
    // pointer, so an earlier notice would otherwise stay on the screen.
    showNoData(false);
    if (type != kRequestTypeGetWordRankingMess) return;
    const nlohmann::json* reply = result.json();
    // A missing reply or one that is not an array counts as an empty page.
    const nlohmann::json entries = reply && reply->is_array() ? *reply : nlohmann::json::array();
    board_.setTypeOne(typeOne_->tag());
    board_.take(entries);
    // The board is tested, not the reply: if page 3 is empty after two filled pages, their rows
    // stay and no notice appears.
    if (!board_.empty()) {
        tableView_->reloadData();
    } else {
        showNoData(true);
    }
    hideHud();
    // Must come before finishLoading, which hides the load-more control according to this flag.
    if (entries.empty()) paging_ = false;
    finishLoading();
}

// Undoes the page step: a failure on page 3 leaves 2, and the next pull asks for 3 again. A failed
// first page leaves 0, so the next pull asks for 1.
void BangDanViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeGetWordRankingMess) return;
    VocabularyViews::alert("获取榜单请求失败", "取消");
    // The failed page is asked for again on the next pull.
    --page_;
    finishLoading();
    hideHud();
    tableView_->reloadData();
}

void BangDanViewController::finishLoading()
{
    loading_ = false;
    loadMore_->tableExtendLoadViewDidFinishedLoading(*tableView_);
    const ui::Size size = tableView_->bounds().size;
    // Places the control under the last row, or under the visible area if the rows do not fill it.
    // With 500 points of content in a table 800 high it stands at 800, out of sight until pulled.
    loadMore_->setFrame({0, std::max(tableView_->contentSize().height, size.height), size.width, size.height});
    if (!paging_) loadMore_->setHidden(true);
}

void BangDanViewController::showNoData(bool shown)
{
    if (!shown) {
        if (noData_) noData_->removeFromSuperview();
        noData_.reset();
        return;
    }
    // The notice takes the table's place; the next successful reply shows the table again.
    tableView_->setHidden(true);
    const double w = view().bounds().size.width;
    noData_ = std::make_shared<ui::View>(ui::Rect{0, 100, w, 140});
    noData_->setName("noData");
    noData_->addSubview(std::make_shared<ui::ImageView>(ui::Rect{(w - 80) / 2, 0, 80, 80}, ui::Image::named("coffee@2x.png")));
    auto text = VocabularyViews::label({0, 95, w, 24}, "", 18, ui::Color::rgb(118, 118, 118));
    text->setText("暂无数据");
    noData_->addSubview(text);
    view().addSubview(noData_);
}

// ---- table

int BangDanViewController::numberOfRows(ui::TableView&, int section)
{
    return static_cast<int>(board_.source(section).size());
}

std::optional<double> BangDanViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return BangDanCell::rowHeight();
}

std::shared_ptr<ui::TableViewCell> BangDanViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<BangDanCell>(table.dequeueReusableCell(BangDanCell::kIdentifier));
    if (!cell) cell = std::make_shared<BangDanCell>();
    const auto& source = board_.source(path.section);
    // A row outside the board gives back the cell unfilled instead of reading past the end of the
    // entries.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= source.size()) return cell;
    const nlohmann::json& entry = source[static_cast<std::size_t>(path.row)];
    cell->score().setText(board_.valueText(entry));
    // A reused cell may have been a first row before, so the crown and the rank are set on each
    // pass. The first row of a section has the crown in place of its number.
    cell->setIsNo1(path.row == 0);
    cell->order().setText(path.row == 0 ? std::string() : VocabularyReply::text(entry, "order"));
    cell->nickName().setText(VocabularyReply::text(entry, "userName"));
    loadHeadPicture(cell->headView(), VocabularyReply::text(entry, "userId"));
    cell->setBarRatio(board_.ratio(entry));
    return cell;
}

void BangDanViewController::loadHeadPicture(ui::ImageView& view, const std::string& userId)
{
    const auto appInfo = DataSource::sharedDataSource()->appInfo();
    // This ages the picture of the application's own user, not the one of this row, and does so
    // before the row's picture is asked for.
    HeadPicture::age(HeadPicture::url(appInfo->domainId, std::to_string(appInfo->userId)), HeadPicture::kListAge);
    ui::ImageCache::shared().setImage(view, HeadPicture::url(appInfo->domainId, userId), std::nullopt);
}

void BangDanViewController::scrollViewDidScroll(ui::ScrollView& view)
{
    // A hidden control hears nothing of the scrolling, so it cannot ask for a page where paging is
    // over or does not apply.
    if (&view == tableView_.get() && !loadMore_->isHidden()) loadMore_->tableExtendLoadViewDidScroll(view);
}

void BangDanViewController::scrollViewDidEndDragging(ui::ScrollView& view, bool)
{
    // The end of a drag is passed on so that the control can call back
    // tableExtendLoadViewDidDragToLoad, which leads to loadData.
    if (&view == tableView_.get() && !loadMore_->isHidden()) loadMore_->tableExtendLoadViewDidEndDragging(view);
}
