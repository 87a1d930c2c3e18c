#pragma once

#include "platform/media/PhotoAlbum.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The album picker: the pictures of a photo album as a grid of squares under a bar with "取消" and "完成".
// A tap picks a picture (its cell shows the pick's number) or, when picked, puts it back; at most
// kMaximumPicks pictures are picked, a further tap shows the hint kTooManyPicks. "完成(n)" is enabled once a
// picture is picked.
//
// Present it; it dismisses itself and, once the dismissal has ended, calls the completion with the picked
// pictures' paths in the order they were picked (empty when the pupil cancelled):
//
//     auto picker = std::make_shared<ui::PhotoPickerViewController>([weak](std::vector<std::string> paths) {
//         if (auto chat = weak.lock()) for (const auto& path : paths) chat->send(path);
//     });
//     presentViewController(picker, true);
class PhotoPickerViewController : public ViewController, public CollectionViewDataSource,
                                  public CollectionViewDelegate {
public:
    static constexpr std::size_t kMaximumPicks = 100;
    static constexpr const char* kTooManyPicks = "最多只能选择100张照片";
    static constexpr const char* kEmptyAlbum = "相册里还没有照片";

    using Completion = std::function<void(std::vector<std::string> picked)>;

    explicit PhotoPickerViewController(Completion completion, media::PhotoAlbum album = media::PhotoAlbum::standard());

    // The album's pictures as listed when the picker was made, and the picked ones in pick order.
    const std::vector<std::string>& pictures() const { return pictures_; }
    const std::vector<std::string>& picks() const { return picks_; }
    // Picks the picture at `index` of pictures(), or puts it back when picked, as a tap on its cell does;
    // false when nothing changed (no such picture, or the limit reached).
    bool togglePick(std::size_t index);
    // The bar's buttons: "完成" with the picks, "取消" with none. Each ends the picker once.
    void done();
    void cancel();

    CollectionView& collectionView() { return view(), *grid_; }
    NavigationBar& bar() { return view(), *bar_; }

    int numberOfItems(CollectionView&, int section) override;
    std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, IndexPath path) override;
    void didSelectItem(CollectionView&, IndexPath path) override;

protected:
    void loadView() override;

private:
    void finish(std::vector<std::string> picked);
    void updateDoneButton();

    Completion completion_;
    media::PhotoAlbum album_;
    std::vector<std::string> pictures_;
    std::vector<std::string> picks_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<CollectionView> grid_;
    std::shared_ptr<Label> emptyLabel_;
    std::shared_ptr<BarButtonItem> doneItem_;
    bool finished_ = false;
};

} // namespace ui
