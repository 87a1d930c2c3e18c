/*
 * Declares a controller that is at once the work list's base logic and the data source and
 * delegate of its own collection. The collection asks it for cards and footer, its scroll
 * callbacks are handed to the base, and the base reaches the views through the protected
 * overrides. The view pointers stay empty until loadView runs, which is why the public view
 * accessors call view() first while the protected hooks count on a loaded view.
 */
#pragma once

#include "dubbing/YCCustomFooterView.h"
#include "dubbing/YCNullDataView.h"
#include "dubbing/YCWorkListController.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"

#include <memory>
#include <string>

// One list of the gallery on tablets: a title bar built in code (back, title, refresh), the top-ten segments
// on the hottest list, and a collection of cards with a load-more footer on the newest list.
class YCMostViewController_iPad : public YCWorkListController,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate {
public:
    explicit YCMostViewController_iPad(int viewType);

    // The comma runs view() for its effect alone and drops the result, so that the view is loaded
    // before the pointer is dereferenced. A new accessor to a view needs the same form.
    ui::CollectionView& collectionView() { return view(), *collectionView_; }
    ui::SegmentedControl& segmentView() { return view(), *segmentView_; }
    YCNullDataView& nullDataView() { return view(), *nullDataView_; }
    // Set in the constructor, so unlike its neighbours it can be read without loading the view.
    const std::string& headerString() const { return headerString_; }
    ui::Label& titleLabel() { return view(), *titleLabel_; }
    ui::Button& refreshButton() { return view(), *refreshButton_; }
    ui::Button& backButton() { return view(), *backButton_; }
    // The newest list's footer while it has one.
    YCCustomFooterView* footerView();

    int numberOfItems(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collection, ui::IndexPath path) override;
    std::shared_ptr<ui::View> supplementaryView(ui::CollectionView&, bool footer, int section) override;
    void scrollViewDidScroll(ui::ScrollView&) override { listDidScroll(); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { listWillBeginDragging(); }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { listDidEndDragging(); }

protected:
    void loadView() override;
    void viewDidLoad() override;

    // On lists without visible segments this still reads the index of the hidden control.
    int selectedSegment() override { return segmentView_->selectedSegmentIndex(); }
    void reloadList() override;
    void scrollToFirstRow() override;
    void showNullView(int type) override;
    void sendNullViewBack() override { view().sendSubviewToBack(nullDataView_.get()); }
    // Hidden when a request goes out and again when rows come in, so an earlier empty or failed
    // message does not stay over newer content.
    void willSendRequest() override { nullDataView_->setHidden(true); }
    void didReceiveRows() override { nullDataView_->setHidden(true); }
    ui::View* shareButtonAt(ui::IndexPath path) override;
    const ui::ImageView* coverAt(ui::IndexPath path) override;
    void showPraise(std::size_t row, long long count) override;

private:
    std::shared_ptr<YCMostViewController_iPad> self();
    void buildTitleBar(ui::View& root, double width);

    std::string headerString_;
    std::shared_ptr<ui::ImageView> titleHeadView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> backButton_, refreshButton_;
    std::shared_ptr<ui::SegmentedControl> segmentView_;
    std::shared_ptr<ui::CollectionView> collectionView_;
    std::shared_ptr<YCNullDataView> nullDataView_;
};
