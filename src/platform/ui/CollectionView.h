#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ReusePool.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ui {

class CollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSections(CollectionView&) { return 1; }
    virtual int numberOfItems(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, IndexPath) = 0;
    // The section's header or footer view (`footer` tells which), when the layout gives it a size.
    virtual std::shared_ptr<View> supplementaryView(CollectionView&, bool /*footer*/, int /*section*/) { return nullptr; }
};

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<Size> sizeForItem(CollectionView&, IndexPath) { return std::nullopt; }
    virtual void didSelectItem(CollectionView&, IndexPath) {}
};

// A grid of items in a vertical flow layout, with a header and footer per section. Only the items in
// sight have cells; cells leaving the screen go back to the reuse pool by identifier.
class CollectionView : public ScrollView {
public:
    explicit CollectionView(Rect frame = {}, CollectionViewFlowLayout layout = {});

    CollectionViewFlowLayout& layout() { return layout_; }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> source) { dataSource_ = std::move(source); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerCell(const std::string& identifier, std::function<std::shared_ptr<CollectionViewCell>()> maker);
    // A cell from the pool, else a new one from the registered maker.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, IndexPath path);

    void reloadData();
    CollectionViewCell* cellForItem(IndexPath path) const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    Rect frameForItem(IndexPath path) const;
    View* supplementaryViewFor(bool footer, int section) const;
    void userSelect(IndexPath path);

    void layoutSubviews() override;

protected:
    void didScroll() override;

private:
    struct Section {
        std::vector<Rect> items;
        Rect header, footer;
        std::shared_ptr<View> headerView, footerView;
    };
    void measure();
    void tile();
    void recycle(IndexPath path);
    void placeSupplementary(Section& section, int index, bool footer, Rect frame);

    CollectionViewFlowLayout layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
    ReusePool<CollectionViewCell> pool_;
    std::map<std::string, std::function<std::shared_ptr<CollectionViewCell>()>> makers_;
    bool loaded_ = false;
};

} // namespace ui
