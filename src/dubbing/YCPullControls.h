#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

#include <functional>
#include <memory>

// Pull-down refresh and pull-up load-more of a gallery list: two load views above and below the content.
// The owner forwards its list's scroll and end-of-drag events and ends the refreshing when a load ends.
class YCPullControls : public EVTableExtendLoadViewDelegate, public std::enable_shared_from_this<YCPullControls> {
public:
    using Action = std::function<void()>;

    static std::shared_ptr<YCPullControls> attach(ui::ScrollView& list, Action pullDown, Action pullUp);

    // Whether a pull-up asks for more (off: the footer is hidden).
    void setPullUpEnabled(bool enabled);
    bool isPullUpEnabled() const { return pullUpEnabled_; }
    void endRefreshing();
    void didScroll();
    void didEndDragging();

    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView& view) override;
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView& view) override;

private:
    YCPullControls(ui::ScrollView& list, Action pullDown, Action pullUp);
    void placeFooter();

    ui::ScrollView& list_;
    Action pullDown_, pullUp_;
    std::shared_ptr<EVTableExtendLoadView> header_, footer_;
    bool pullUpEnabled_ = false;
    bool loading_ = false;
};
