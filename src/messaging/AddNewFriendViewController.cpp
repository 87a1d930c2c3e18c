/*
 * Runs one table over two lists, classmates and search results, with isSearching_ choosing between
 * them through shownList(). Both lists are filled by replies that arrive in requestTypeDidFinish,
 * which then reloads the table and decides on the empty message. An emptied search field switches
 * back to the classmates. A tap on a row's add button comes back as an index path, is looked up in
 * the list shown at that moment, and either sends a request or points to the one already received
 * from that person. Sent requests are looked up afresh whenever a cell is filled, so a table
 * reload is enough to update the rows.
 */
#include "messaging/AddNewFriendViewController.h"

#include "core/AppInfo.h"
#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/HexColor.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/AccountDefaults.h"
#include "messaging/AddNewFriendTableViewCell.h"
#include "messaging/ApplyFriendViewController.h"
#include "messaging/NullDataView.h"
#include "messaging/SendRequsetAddfriend.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hint.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WeakAction.h"

#include <cmath>

namespace {

using nlohmann::json;

// The alert index that opens the request list; any other index just closes the question.
constexpr int kGoToRequests = 1;
const char* const kNoClassmates = "暂时没有同学";
const char* const kNoResult = "没有找到这位同学";

// The search bar and the fold header over the classmates: taller, with larger type, on a tablet.
double searchBarHeight() { return ui::KitTypeSizes::pick(44, 56); }
double classmatesHeaderHeight() { return ui::KitTypeSizes::pick(30, 44); }

} // namespace

AddNewFriendViewController::AddNewFriendViewController()
    : MessagingListViewController("AddNewFriendViewController", kNoClassmates)
{
}

AddNewFriendViewController::~AddNewFriendViewController() = default;

std::shared_ptr<AddNewFriendViewController> AddNewFriendViewController::self()
{
    return std::static_pointer_cast<AddNewFriendViewController>(shared_from_this());
}

void AddNewFriendViewController::loadView()
{
    MessagingListViewController::loadView();
    const ui::Rect bounds = view().bounds();
    const double bar = searchBarHeight();
    // With a 44 point bar the field is 30 high, leaving 7 above and below; with 56 it is 42.
    searchTextField_ = std::make_shared<ui::TextField>(ui::Rect{10, 7, bounds.size.width - 20, bar - 14});
    searchTextField_->setName("searchTextField");
    searchTextField_->font = ui::Font::system(ui::KitTypeSizes::pick(17, 22));
    searchTextField_->placeholder = "输入同学的名字";
    searchTextField_->borderStyle = ui::TextBorderStyle::RoundedRect;
    searchTextField_->setBackgroundColor(ui::Color::whiteColor());
    searchTextField_->setAutoresizingMask(ui::FlexibleWidth);
    view().addSubview(searchTextField_);
    tableView().setFrame({0, bar, bounds.size.width, bounds.size.height - bar});
    // The empty message covers the table's area alone, so the search field stays usable beneath no
    // overlay.
    nullDataView().setFrame(tableView().frame());
}

void AddNewFriendViewController::viewDidLoad()
{
    MessagingListViewController::viewDidLoad();
    setTitle("添加好友");
    BackButton::install(*this);
    searchTextField_->setDelegate(self());
}

// Both class lists are emptied before they are asked for again, while isSearching_ and the search
// results are kept, so a pupil who comes back to a search still finds its results.
void AddNewFriendViewController::refreshAtAppearance()
{
    searchTextField_->setRightView(rightView());
    searchTextField_->rightViewMode = ui::TextFieldViewMode::Always;
    studentsArray_ = json::array();
    teachersArray_ = json::array();
    loadClassmates();
    // Hidden for now, since empty arrays mean nothing until the reply is in; setNullDataViewShow()
    // decides then.
    nullDataView().show(false);
}

void AddNewFriendViewController::loadClassmates()
{
    RequestManager::sharedRequestManager()->showClassesAndTeachers();
    showHud("加载中...", &tableView());
}

std::shared_ptr<ui::View> AddNewFriendViewController::rightView()
{
    auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 30});
    auto button = std::make_shared<ui::Button>(ui::Rect{5, 0, 35, 30});
    button->setName("searchButton");
    button->setImage(ui::Image::named(ScreenHelpers::isTablet() ? "newfriend_search_icon_iPad.png" : "newfriend_search_icon.png",
                                      {22, 22}));
    // The action holds the screen weakly, because the screen owns the field that owns this button;
    // a strong hold would keep them all alive.
    button->addTarget(ui::weakAction(self(), &AddNewFriendViewController::searchAction), ui::TouchUpInside);
    auto line = std::make_shared<ui::View>(ui::Rect{0, 5, 1, 20});
    line->setBackgroundColor(ui::Color::white(0.8));
    holder->addSubview(line);
    holder->addSubview(button);
    return holder;
}

// ---- searching

void AddNewFriendViewController::searchAction()
{
    searchTextField_->resignFirstResponder();
    const std::string key = searchTextField_->text();
    // An empty key sends no request.
    if (key.empty()) return;
    showHud("搜索中...", &view());
    RequestManager::sharedRequestManager()->getFriendByKey(key);
}

// Does nothing while the field holds text, so results stay on show while the pupil edits the key.
// Once it is empty the classmates return; the old results stay in searchResults_ but are no longer
// shown.
void AddNewFriendViewController::leaveSearchWhenEmpty(const ui::TextField& field)
{
    if (!field.text().empty()) return;
    isSearching_ = false;
    tableView().reloadData();
    setNullDataViewShow();
}

void AddNewFriendViewController::textFieldDidBeginEditing(ui::TextField& field) { leaveSearchWhenEmpty(field); }

void AddNewFriendViewController::textFieldDidEndEditing(ui::TextField& field) { leaveSearchWhenEmpty(field); }

bool AddNewFriendViewController::textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange, const std::string& text)
{
    // A text with a line break is refused whole, including a pasted one of several lines.
    return text.find('\n') == std::string::npos;
}

bool AddNewFriendViewController::textFieldShouldReturn(ui::TextField& field)
{
    // The return key closes the keyboard and starts no search.
    field.resignFirstResponder();
    leaveSearchWhenEmpty(field);
    return true;
}

// ---- replies

void AddNewFriendViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    const json* reply = result.json();
    if (type == kRequestTypeShowClassesAndTeachers) {
        if (reply && reply->is_object()) {
            // This has to come before the reload, as numberOfRows() gives 0 while the network view
            // is up.
            removeNetworkConnectedView();
            // A missing key must be ruled out first, since the const operator[] of nlohmann::json
            // does not allow one. The conditional makes a copy, which the reference keeps alive to
            // the end of the block.
            const json& students = reply->contains("students") ? (*reply)["students"] : json();
            const json& teachers = reply->contains("teachers") ? (*reply)["teachers"] : json();
            // Anything but an array becomes an empty one, because size() is later taken as the row
            // count: a JSON string would count as 1 and an object as its number of members.
            studentsArray_ = students.is_array() ? students : json::array();
            teachersArray_ = teachers.is_array() ? teachers : json::array();
            tableView().reloadData();
        }
        hideHud();
    } else if (type == kRequestTypeFindPersonByKey) {
        searchTextField_->resignFirstResponder();
        if (reply && reply->is_array()) {
            // The mode must change before the reload, which reads it for the rows and the header.
            // A reply that is no array leaves both the mode and the earlier results as they were.
            isSearching_ = true;
            searchResults_ = *reply;
            tableView().reloadData();
        }
        hideHud();
    }
    // Reached for other request types too, which is harmless because it depends only on the
    // current state.
    setNullDataViewShow();
}

// A failed search keeps the list that was on show, whether classmates or earlier results, and only
// gives a hint.
void AddNewFriendViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeShowClassesAndTeachers) {
        hideHud();
        didConnectionStateChanged();
    } else if (type == kRequestTypeFindPersonByKey) {
        hideHud();
        searchTextField_->resignFirstResponder();
        ui::Hint::show("无结果，请检查网络");
    }
}

void AddNewFriendViewController::setNullDataViewShow()
{
    if (isSearching_) {
        nullDataView().setText(kNoResult);
        nullDataView().show(searchResults_.empty());
    } else {
        nullDataView().setText(kNoClassmates);
        // The network view has its own say about an empty list, so the message for no classmates
        // gives way to it.
        nullDataView().show(studentsArray_.empty() && !networkConnectedView());
    }
}

// ---- table

const json& AddNewFriendViewController::shownList() const { return isSearching_ ? searchResults_ : studentsArray_; }

int AddNewFriendViewController::numberOfRows(ui::TableView&, int)
{
    if (networkConnectedView()) return 0;
    // Folding affects the classmates alone. With 12 classmates folded away the table has 0 rows,
    // but a search that finds 3 people still shows 3.
    if (!isSearching_ && !isStudentShow_) return 0;
    return static_cast<int>(shownList().size());
}

std::shared_ptr<ui::TableViewCell> AddNewFriendViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The cast gives null both when no cell is waiting and when one of another type comes back,
    // and a new cell is made in either case.
    auto cell = std::dynamic_pointer_cast<AddNewFriendTableViewCell>(table.dequeueReusableCell(AddNewFriendTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<AddNewFriendTableViewCell>();
    cell->setDelegate(self());
    // Set on each use, since the cell hands this path to addNewFriendAtIndexPath().
    cell->indexPath = path;
    const json& list = shownList();
    // The lists can be emptied by refreshAtAppearance() without a table reload, so a row the table
    // still remembers may lie past the end.
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < list.size())
        cell->setcontent(getDictionaryByDic(list[static_cast<std::size_t>(path.row)]));
    return cell;
}

std::optional<double> AddNewFriendViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return AddNewFriendTableViewCell::heightOnDevice();
}

std::optional<double> AddNewFriendViewController::heightForHeader(ui::TableView&, int)
{
    // The height of 0 goes with the null header view that viewForHeader() returns during a search.
    return isSearching_ ? 0 : classmatesHeaderHeight();
}

std::shared_ptr<ui::View> AddNewFriendViewController::viewForHeader(ui::TableView& table, int section)
{
    if (isSearching_) return nullptr;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, table.bounds().size.width, classmatesHeaderHeight()});
    header->setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    auto button = std::make_shared<ui::Button>(header->bounds());
    button->setName("classmatesHeader");
    // The tag tells headBtnClick() which group was tapped: section 0 gives 10, the classmates, and
    // section 1 would give 11, the teachers.
    button->setTag(kStudentsHeaderTag + section);
    // The arrow is centred by height: a 30 point header puts it at 8, a 44 point one at 15.
    auto arrow = std::make_shared<ui::ImageView>(ui::Rect{10, (classmatesHeaderHeight() - 14) / 2, 14, 14}, ui::Image::named(
        ScreenHelpers::isTablet() ? "newfriend_header_arrow_iPad.png" : "newfriend_header_arrow.png", {14, 14}));
    arrow->setName("headerArrow");
    // A quarter turn while the classmates are unfolded.
    if (isStudentShow_) arrow->setTransform(ui::AffineTransform::rotation(M_PI / 2));
    auto title = std::make_shared<ui::Label>(ui::Rect{34, 0, 200, classmatesHeaderHeight()});
    title->setText("同学");
    title->setFont(ui::Font::system(ui::KitTypeSizes::pick(15, 22)));
    title->setTextColor(ui::Color::black());
    title->setUserInteractionEnabled(false);
    std::weak_ptr<AddNewFriendViewController> weak = self();
    button->addTarget(
        [weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->headBtnClick(control.tag());
        },
        ui::TouchUpInside);
    // The button fills the header and lies lowest; the arrow and the title above it take no
    // touches, so a tap on them still reaches the button.
    header->addSubview(button);
    header->addSubview(arrow);
    header->addSubview(title);
    arrow->setUserInteractionEnabled(false);
    return header;
}

void AddNewFriendViewController::headBtnClick(int tag)
{
    if (tag == kStudentsHeaderTag) isStudentShow_ = !isStudentShow_;
    if (tag == kTeachersHeaderTag) isTeacherShow_ = !isTeacherShow_;
    // The reload asks for the header again, which redraws the arrow in its new position along with
    // the rows.
    tableView().reloadData();
}

// Works on a copy, so "isSend" never gets into the stored lists and cannot go stale there. A
// record that is no object is passed on unchanged, and the cell ignores it.
json AddNewFriendViewController::getDictionaryByDic(const json& person) const
{
    json row = person;
    if (person.is_object() && AccountDefaults::current().hasSentRequest(ReplyValue::text(person, "userId")))
        row["isSend"] = true;
    return row;
}

const NoticeRecord* AddNewFriendViewController::loadDataSourceFromLocalDB(const std::string& applicant) const
{
    return ApplyFriendViewController::shareController()->loadDataSourceFromLocalDB(applicant);
}

// ---- asking

void AddNewFriendViewController::addNewFriendAtIndexPath(ui::IndexPath path)
{
    const json& list = shownList();
    // The list may have changed between drawing the row and the tap.
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= list.size()) return;
    const std::string userId = ReplyValue::text(list[static_cast<std::size_t>(path.row)], "userId");
    // Only an untreated request stops here. If the person's earlier request was already treated,
    // or there is none, a new one is sent below.
    if (const NoticeRecord* open = loadDataSourceFromLocalDB(userId); open && !open->isRead) {
        auto alert = ui::AlertView::make("", "有此好友尚未处理的请求", "取消", {"去处理"});
        std::weak_ptr<AddNewFriendViewController> weak = self();
        alert->showWithCompletion([weak](int index) {
            auto screen = weak.lock();
            if (index != kGoToRequests || !screen) return;
            if (auto* navigation = screen->navigationController())
                navigation->pushViewController(ApplyFriendViewController::shareController(), true);
        });
        return;
    }
    std::weak_ptr<AddNewFriendViewController> weak = self();
    // The outcome passed to the callback is not needed, because the reload looks up the sent
    // requests again through getDictionaryByDic().
    SendRequsetAddfriend::sendCallByUserName(userId, self(), DataSource::sharedDataSource()->appInfo()->userName,
                                             [weak](bool) {
                                                 if (auto screen = weak.lock()) screen->tableView().reloadData();
                                             });
}

void AddNewFriendViewController::reloadButtonClicked() { loadClassmates(); }
