/*
 * Keeps two lists of challenge notices, sent and received, and shows them as the two sections of
 * one table. Incoming records are sorted into a list by direction, and cells report taps as index
 * paths, which listOf and recordAt turn back into a list and a record. Viewing a result and
 * checking in change the stored record at once, while a refusal waits for the reply to its
 * request. middleEntity_ carries the section and id across that wait, and refusingChallengeId_
 * holds off a second request for the same challenge.
 */
#include "messaging/MineChallengeViewController.h"

#include "core/HexColor.h"
#include "core/PlainScreen.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/ChallengeState.h"
#include "messaging/KeptScreen.h"
#include "messaging/NetworkConnectedView.h"
#include "messaging/NullDataView.h"
#include "messaging/chat/RefuseChallengeViewController.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "vocabulary/ShouYeViewController.h"

std::shared_ptr<MineChallengeViewController> MineChallengeViewController::shareController()
{
    return KeptScreen<MineChallengeViewController>::get();
}

MineChallengeViewController::MineChallengeViewController() : MessagingListViewController({}, "还没有挑战")
{
    PlainScreen::setUp(*this, "我的挑战");
}

MineChallengeViewController::~MineChallengeViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be called from the
// constructor, where shared_from_this would throw.
std::shared_ptr<MineChallengeViewController> MineChallengeViewController::self()
{
    return std::static_pointer_cast<MineChallengeViewController>(shared_from_this());
}

// ---- the lists

std::int64_t MineChallengeViewController::unreadCount() const
{
    return mineChallengeSource_.unreadCount() + mineAcceptChallengeSource_.unreadCount();
}

void MineChallengeViewController::loadChallengeSourceFromLocalDB()
{
    mineChallengeSource_.load();
    mineAcceptChallengeSource_.load();
    reloadTable();
}

void MineChallengeViewController::addNewChallengeSource(NoticeRecord record)
{
    // The direction picks the list before the id is looked up, so a sent and a received challenge
    // with the same id stay two separate records.
    NoticeRows& list = ChallengeState::isSent(record) ? mineChallengeSource_ : mineAcceptChallengeSource_;
    if (const NoticeRecord* stored = list.find(record.id)) {
        list.replace(ChallengeState::updated(*stored, record));
        return;
    }
    // The record is moved from only here, after the lookup has finished with its id. When add
    // returns false the table is left as it is.
    if (list.add(ChallengeState::arrived(std::move(record)))) reloadTable();
}

void MineChallengeViewController::clear()
{
    mineChallengeSource_.clear();
    mineAcceptChallengeSource_.clear();
    reloadTable();
}

// ---- table

int MineChallengeViewController::numberOfRows(ui::TableView&, int section)
{
    // While the offline view is up the table has no rows, and the empty-list notice is not
    // touched.
    if (networkConnectedView()) return 0;
    // Judged on both lists together, so each section gives the same answer: with no sent but two
    // received challenges the notice stays hidden.
    nullDataView().show(mineChallengeSource_.rows().empty() && mineAcceptChallengeSource_.rows().empty());
    return static_cast<int>(listOf(section).rows().size());
}

std::shared_ptr<ui::TableViewCell> MineChallengeViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<MineChallengeTableViewCell>(
        table.dequeueReusableCell(MineChallengeTableViewCell::kReuseIdentifier));
    if (!cell) cell = std::make_shared<MineChallengeTableViewCell>();
    // Delegate and path are set on every use, because a recycled cell still carries the path of
    // the row it showed before, and its buttons would act on that one.
    cell->setDelegate(self());
    cell->setIndexPath(path);
    cell->setContent(listOf(path.section).rows().at(path.row));
    return cell;
}

std::optional<double> MineChallengeViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return MineChallengeTableViewCell::rowHeight();
}

std::optional<double> MineChallengeViewController::heightForHeader(ui::TableView&, int)
{
    return kHeaderHeight * MineChallengeTableViewCell::scale();
}

std::shared_ptr<ui::View> MineChallengeViewController::viewForHeader(ui::TableView& table, int section)
{
    const double k = MineChallengeTableViewCell::scale(), width = table.frame().size.width;
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, kHeaderHeight * k});
    header->setBackgroundColor(ui::Color::whiteColor());
    // The band sits in the middle of the header: 7.5 above, 30 high and 7.5 below make the 45 of
    // kHeaderHeight. At a scale of 2 it runs from 15 to 75 in a header of 90.
    auto band = std::make_shared<ui::View>(ui::Rect{0, 7.5 * k, width, 30 * k});
    band->setBackgroundColor(HexColor::colorWithHexString("#e8e8e8"));
    auto label = std::make_shared<ui::Label>(ui::Rect{15 * k, 0, 200 * k, 30 * k});
    label->setText(section == kReceivedSection ? "被挑战" : "主动挑战");
    label->setFont(ui::Font::system(15 * k));
    band->addSubview(label);
    header->addSubview(band);
    return header;
}

// ---- row actions

const NoticeRecord* MineChallengeViewController::recordAt(ui::IndexPath path)
{
    const auto& rows = listOf(path.section).rows();
    // The pointer leads into the list's own rows, so callers must finish with it before they
    // change that list. A stale path, negative or past the end, gives null.
    return path.row >= 0 && static_cast<std::size_t>(path.row) < rows.size() ? &rows[path.row] : nullptr;
}

void MineChallengeViewController::checkResultChallengeAtIndexpath(ui::IndexPath path)
{
    const NoticeRecord* record = recordAt(path);
    if (!record) return;
    // A copy, so that the same read record can go into the list and on to the result screen
    // without relying on the row behind the pointer.
    NoticeRecord read = *record;
    read.isRead = true;
    listOf(path.section).replace(read);
    openResult(read, false);
}

void MineChallengeViewController::checkInChallengeAtIndexPath(ui::IndexPath path)
{
    const NoticeRecord* record = recordAt(path);
    if (!record) return;
    auto hub = std::make_shared<ShouYeViewController>();
    hub->setChanllengeID(record->id);
    middleEntity_ = std::make_pair(path.section, record->id);
    // The list changes last, since the lines above still read the id through record. The challenge
    // counts as accepted as soon as its hub is opened, with no reply awaited here.
    listOf(path.section).replace(ChallengeState::withResult(*record, ChallengeState::kAccepted));
    push(hub);
}

void MineChallengeViewController::refuseChallengeAtIndexPath(ui::IndexPath path)
{
    const NoticeRecord* record = recordAt(path);
    // An empty optional equals no id, so with nothing on its way this lets the refusal through. A
    // second tap on the same challenge stops here.
    if (!record || refusingChallengeId_ == record->id) return;
    refusingChallengeId_ = record->id;
    middleEntity_ = std::make_pair(path.section, record->id);
    RequestManager::sharedRequestManager()->getInviteResult("1", record->id);
}

void MineChallengeViewController::beginChallengeAction() { push(std::make_shared<ShouYeViewController>()); }

void MineChallengeViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGetInviteResult) return;
    // Cleared before the outcome is known, so that a refusal that failed can be tried again.
    refusingChallengeId_.reset();
    const nlohmann::json* reply = result.json();
    // A missing reply, one that is not an object and a result other than 1 all count as failure:
    // {"result": 0} leads to the alert and leaves the record unchanged.
    const bool accepted = reply && reply->is_object() && fnd::JsonInput::integer(*reply, "result") == 1;
    // Looked up again by id, because rows may have moved or been cleared while the request ran; a
    // pointer or row number kept from the tap could be out of date.
    const NoticeRecord* record = middleEntity_ ? listOf(middleEntity_->first).find(middleEntity_->second) : nullptr;
    if (!accepted || !record) {
        ScreenHelpers::showAlert("", "拒绝拒绝挑战失败，请重新再试失败", "确定");
        return;
    }
    // Built as a separate value before the list changes, then used for both the list and the
    // result screen.
    const NoticeRecord refused = ChallengeState::withResult(*record, ChallengeState::kRefusedHere);
    listOf(middleEntity_->first).replace(refused);
    reloadTable();
    openResult(refused, true);
}

void MineChallengeViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeGetInviteResult) return;
    refusingChallengeId_.reset();
    // The alert speaks of the network, so it appears only if the probe finds no connection.
    probe([](bool reachable) {
        if (!reachable) ScreenHelpers::showAlert("", "请检查网络", "确定");
    });
}

void MineChallengeViewController::push(std::shared_ptr<ui::ViewController> screen)
{
    if (auto* navigation = navigationController()) navigation->pushViewController(std::move(screen), true);
}

void MineChallengeViewController::openResult(const NoticeRecord& challenge, bool isRefuse)
{
    auto screen = std::make_shared<RefuseChallengeViewController>();
    screen->setIsRefuse(isRefuse);
    screen->setEntity(challenge);
    push(screen);
}
