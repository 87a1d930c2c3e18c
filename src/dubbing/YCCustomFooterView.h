#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>

// The footer of a tablet list of works: one button, "加载更多" while more may follow, else "没有更多了" and off.
class YCCustomFooterView : public ui::View {
public:
    static constexpr const char* kIdentifier = "custom";
    static constexpr double kHeight = 60;

    YCCustomFooterView(double width, std::function<void()> loadMore);

    ui::Button& loadMoreBtn() { return *loadMoreBtn_; }
    void setThereIsMore(bool more);

private:
    std::shared_ptr<ui::Button> loadMoreBtn_;
};
