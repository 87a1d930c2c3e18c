#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <memory>

// The empty-list view of the gallery's lists and pickers: type 0 "榜单为空!" without a refresh button, type 1
// "数据加载失败，请刷新" with it; its refresh raises the title bar's refresh event.
class YCNullView : public ui::View {
public:
    explicit YCNullView(ui::Rect frame);

    ui::Label& stateLabel() { return *stateLabel_; }
    ui::Button& refreshButton() { return *refreshButton_; }
    void setContentWithNullType(int type);
    virtual void refreshAction();

private:
    std::shared_ptr<ui::Label> stateLabel_;
    std::shared_ptr<ui::Button> refreshButton_;
};
