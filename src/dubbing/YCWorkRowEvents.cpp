/*
 * Handles the share and praise events of list rows for the screen that owns it. An event's index
 * path is looked up in the screen's current records; a share press opens a popup, whose choices
 * lead to the school page or the timeline. The row is remembered between the popup and the
 * timeline choice. attach must run before events arrive, because it creates the popup.
 */
#include "dubbing/YCWorkRowEvents.h"

#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCSchoolShareVC.h"
#include "dubbing/YCTimelineShare.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"

YCWorkRowEvents::YCWorkRowEvents(ui::ViewController& owner, Rows& rows, const char* shareEvent)
    : owner_(owner), rows_(rows), shareEvent_(shareEvent)
{
}

void YCWorkRowEvents::attach(ui::ScrollView* list, const std::shared_ptr<ui::GestureRecognizerDelegate>& filter)
{
    list_ = list;
    sharePopup_ = std::make_unique<YCSharePopup>(owner_.view());
    YCSharePopup* popup = sharePopup_.get();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([popup](ui::GestureRecognizer&) { popup->hide(); });
    // The tap that closes the menu still reaches the view under it, so a button there keeps
    // working.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(filter);
    owner_.view().addGestureRecognizer(tap);
}

bool YCWorkRowEvents::takeChangeViewController()
{
    // Reading clears the flag, so one share skips one refresh.
    const bool changed = isChangeViewController_;
    isChangeViewController_ = false;
    return changed;
}

bool YCWorkRowEvents::handle(const std::string& name, const ui::UserInfo& userInfo)
{
    if (name == shareEvent_) {
        openShare(userInfo);
    } else if (name == kRouterEventConfirmShareEventNameSchool) {
        openSchoolShare(userInfo);
    } else if (name == kRouterEventConfirmShareEventNameWeixin) {
        hideShareView();
        // Set before leaving, so that the list screen doesn't refresh when it appears again.
        isChangeViewController_ = true;
        shareToTimeline();
    } else if (name == kRouterEventConfirmHeadEventNamePraise) {
        if (const YCVoiceModel* record = recordAt(userInfo))
            praise_.praise(userInfo, *record);
    } else {
        return false;
    }
    return true;
}

// Gives null for a missing path, a value of another type or a row outside the records: with 10
// records, row 10 is refused. The pointer is valid until the records change.
const YCVoiceModel* YCWorkRowEvents::recordAt(const ui::UserInfo& userInfo)
{
    const auto found = userInfo.find("indexPath");
    const auto* path = found == userInfo.end() ? nullptr : std::any_cast<ui::IndexPath>(&found->second);
    const auto& records = rows_.rowRecords();
    if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= records.size())
        return nullptr;
    return &records[static_cast<std::size_t>(path->row)];
}

void YCWorkRowEvents::praiseFinished(const RequestObject& result, const RequestObject& userData,
                                     std::vector<YCVoiceModel>& records, const YCPraiseSender::Shower& show)
{
    praise_.finished(result, userData, records, "您今天已经点过赞了", show);
}

void YCWorkRowEvents::openShare(const ui::UserInfo& userInfo)
{
    const YCVoiceModel* record = recordAt(userInfo);
    if (!record)
        return;
    // With the menu open, a share press closes it and opens nothing, even when it comes from
    // another row.
    if (sharePopup_->isOpen()) {
        sharePopup_->hide();
        return;
    }
    // Neither at nor any_cast can throw here, since recordAt has already found a path of this
    // type.
    const ui::IndexPath path = std::any_cast<ui::IndexPath>(userInfo.at("indexPath"));
    shareIndexPath_ = path;
    // Null when the screen has no button for the row; the menu then has no place to open from.
    ui::View* button = rows_.shareButtonAt(path);
    if (!button)
        return;
    sharePopup_->toggle(button->convertRectTo(button->bounds(), &owner_.view()), list_, *record);
}

void YCWorkRowEvents::openSchoolShare(const ui::UserInfo& userInfo)
{
    hideShareView();
    isChangeViewController_ = true;
    auto share = std::make_shared<YCSchoolShareVC>();
    // The event must carry a YCVoiceModel under "voiceModel"; at and any_cast throw otherwise.
    share->setVoiceModel(std::any_cast<YCVoiceModel>(userInfo.at("voiceModel")));
    owner_.navigationController()->pushViewController(share, true);
}

void YCWorkRowEvents::shareToTimeline()
{
    const auto& records = rows_.rowRecords();
    // The records may have changed since the menu opened, so the remembered row is checked against
    // their present size.
    if (!shareIndexPath_ || static_cast<std::size_t>(shareIndexPath_->row) >= records.size())
        return;
    const ui::ImageView* cover = rows_.coverAt(*shareIndexPath_);
    // True when the row's cover view exists and its image has pixels.
    const bool loaded = cover && cover->image() && cover->image()->pixels;
    YCTimelineShare::shareWork(records[static_cast<std::size_t>(shareIndexPath_->row)], loaded, &owner_);
}
