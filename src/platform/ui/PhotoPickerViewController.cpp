/*
 * Lets the user pick pictures from an album listing taken once at construction. Taps reach
 * togglePick(), which edits picks_, refreshes the done button and reloads the grid; cellForItem()
 * then works out each cell's number from the order of picks_. Both bar buttons lead to finish(),
 * which reports just once, after the dismissal. An empty result means cancelled.
 */
#include "platform/ui/PhotoPickerViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ModalExit.h"
#include "platform/ui/PhotoPickerCell.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kSpacing = 3;

} // namespace

// pictures_ is read from the album_ member, not from the moved-from parameter, so album_ must stay
// declared before pictures_.
PhotoPickerViewController::PhotoPickerViewController(Completion completion, media::PhotoAlbum album)
    : completion_(std::move(completion)), album_(std::move(album)), pictures_(album_.pictures())
{
    setTitle("相册");
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle("取消", [this](BarButtonItem&) { cancel(); }));
    doneItem_ = BarButtonItem::withTitle("完成", [this](BarButtonItem&) { done(); });
    navigationItem().setRightBarButtonItem(doneItem_);
    updateDoneButton();
}

void PhotoPickerViewController::loadView()
{
    const Size screen = Device::current().screenSize();
    auto root = make<View>(Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::whiteColor());
    const int columns = Device::current().isTablet() ? 6 : 4;
    CollectionViewFlowLayout layout;
    // Four columns have five gaps, counting both edges: at a width of 390 that is (390 - 15) / 4 =
    // 93.75, floored to 93. Rounding down keeps the full number of columns fitting in a row.
    const double side = std::floor((screen.width - kSpacing * (columns + 1)) / columns);
    layout.itemSize = {side, side};
    layout.minimumInteritemSpacing = kSpacing;
    layout.minimumLineSpacing = kSpacing;
    layout.sectionInset = {kSpacing, kSpacing, kSpacing, kSpacing};
    grid_ = make<CollectionView>(Rect{0, NavigationBar::kHeight, screen.width, screen.height - NavigationBar::kHeight},
                                 layout);
    grid_->setName("photoGrid");
    grid_->setBackgroundColor(Color::whiteColor());
    grid_->registerCell(PhotoPickerCell::kIdentifier, [] { return make<PhotoPickerCell>(); });
    // shared_from_this() needs a shared_ptr that already owns the picker, so this cannot move into
    // the constructor.
    auto self = std::static_pointer_cast<PhotoPickerViewController>(shared_from_this());
    grid_->setDataSource(std::static_pointer_cast<CollectionViewDataSource>(self));
    grid_->setDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
    root->addSubview(grid_);
    emptyLabel_ = make<Label>(Rect{20, screen.height / 2 - 20, screen.width - 40, 40}, kEmptyAlbum);
    emptyLabel_->setTextAlignment(TextAlignment::Center);
    emptyLabel_->setTextColor(Color::gray());
    emptyLabel_->setHidden(!pictures_.empty());
    root->addSubview(emptyLabel_);
    bar_ = make<NavigationBar>(Rect{0, 0, screen.width, NavigationBar::kHeight});
    bar_->setBackgroundColor(Color::white(0.97));
    bar_->setSource([this] { return NavigationBar::Items{&navigationItem(), nullptr}; }, {});
    root->addSubview(bar_);
    setView(root);
    grid_->reloadData();
}

int PhotoPickerViewController::numberOfItems(CollectionView&, int) { return static_cast<int>(pictures_.size()); }

std::shared_ptr<CollectionViewCell> PhotoPickerViewController::cellForItem(CollectionView& grid, IndexPath path)
{
    auto cell = std::static_pointer_cast<PhotoPickerCell>(grid.dequeueReusableCell(PhotoPickerCell::kIdentifier, path));
    const std::string& picture = pictures_[static_cast<std::size_t>(path.row)];
    const auto at = std::find(picks_.begin(), picks_.end(), picture);
    // The pick number is the position in picks_ plus one, with 0 for not picked: the second pick
    // sits at index 1 and shows 2.
    cell->show(picture, at == picks_.end() ? 0 : static_cast<std::size_t>(at - picks_.begin()) + 1);
    return cell;
}

void PhotoPickerViewController::didSelectItem(CollectionView&, IndexPath path)
{
    if (path.row >= 0) togglePick(static_cast<std::size_t>(path.row));
}

// Works on picture paths rather than indexes, and does nothing once the picker has finished. The
// search comes before the limit test, so with the maximum reached a picked picture can still be
// put back.
bool PhotoPickerViewController::togglePick(std::size_t index)
{
    if (finished_ || index >= pictures_.size()) return false;
    const std::string& picture = pictures_[index];
    const auto at = std::find(picks_.begin(), picks_.end(), picture);
    if (at != picks_.end()) {
        // Later picks move up: taking the first out of three turns numbers 2 and 3 into 1 and 2.
        picks_.erase(at);
    } else if (picks_.size() >= kMaximumPicks) {
        // Passes no host before the view is loaded, as togglePick() may also be called from code.
        Hint::show(kTooManyPicks, Hint::kDefaultDuration, isViewLoaded() ? &view() : nullptr);
        return false;
    } else {
        picks_.push_back(picture);
    }
    updateDoneButton();
    // Reloads the whole grid because putting one picture back can renumber other cells. grid_ is
    // null until loadView() has run.
    if (grid_) grid_->reloadData();
    return true;
}

void PhotoPickerViewController::updateDoneButton()
{
    doneItem_->setTitle(picks_.empty() ? std::string("完成") : "完成(" + std::to_string(picks_.size()) + ")");
    doneItem_->setEnabled(!picks_.empty());
}

void PhotoPickerViewController::done()
{
    // Nothing picked must not end the picker here, since the completion would take the empty list
    // for a cancel.
    if (!picks_.empty()) finish(picks_);
}

void PhotoPickerViewController::cancel() { finish({}); }

void PhotoPickerViewController::finish(std::vector<std::string> picked)
{
    if (finished_) return;
    // Set before the dismissal starts, so a second button tap or a late pick during the animation
    // changes nothing.
    finished_ = true;
    auto self = shared_from_this();
    ModalExit::dismiss(*this, true, [self, this, picked = std::move(picked)]() mutable {
        // The handler is moved into a local before it runs, so it is used up by this call; an
        // empty one is skipped. The lambda is mutable so that the paths can be moved out, and self
        // keeps the picker alive until then.
        if (auto completion = std::move(completion_)) completion(std::move(picked));
    });
}

} // namespace ui
