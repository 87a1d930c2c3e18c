#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The footer of the tablet's newest list: one button, "加载更多" while more pages may come, "没有更多了" and
// disabled once none will.
class YCCustomFooterView : public ui::View {
public:
    static constexpr const char* kIdentifier = "custom";

    YCCustomFooterView(ui::Rect frame, std::function<void()> loadMore);

    ui::Button& loadMoreBtn() { return *loadMoreBtn_; }
    void setNoMore(bool noMore);

private:
    std::shared_ptr<ui::Button> loadMoreBtn_;
};
