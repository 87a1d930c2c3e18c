#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

#include <functional>
#include <memory>

// The load-more footer of a paged list: the pull-to-load view kept below the table's content, a loading
// state, and an end for good once a page came back empty. The owner forwards its table's scroll events.
class PagingFooter : public EVTableExtendLoadViewDelegate, public std::enable_shared_from_this<PagingFooter> {
public:
    // `load` asks for the next page; it runs when the footer is pulled and no load is running.
    explicit PagingFooter(std::function<void()> load);

    // Puts the footer under the table's content, unless paging has ended for good.
    void attach(ui::TableView& table);
    void remove();
    // Starts a load unless one runs or paging has ended.
    void load();
    // The page arrived or failed: the loading state ends and the footer moves under the content.
    void finishLoading(ui::TableView& table);
    // No further page is offered: the loading state ends and the footer goes.
    void endForGood();

    bool isLoading() const { return loading_; }
    bool hasEnded() const { return ended_; }
    EVTableExtendLoadView* view() const { return view_.get(); }

    void scrolled(ui::ScrollView& table);
    void endedDragging(ui::ScrollView& table);

    void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) override { load(); }
    bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) override { return loading_; }

private:
    void place(ui::TableView& table);

    std::function<void()> load_;
    std::shared_ptr<EVTableExtendLoadView> view_;
    bool loading_ = false;
    bool ended_ = false;
};
