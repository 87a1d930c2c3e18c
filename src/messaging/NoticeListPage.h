#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <string>

namespace ui {
class TableView;
class View;
class ViewController;
} // namespace ui

// The page of the messaging lists: a grey ("#e8e8e8") view filling the space below the title bar, a table
// without separators over it, and the empty-list view with its text, hidden until `showEmpty`. The title and
// the "返回" button sit on the navigation bar.
class NoticeListPage {
public:
    static ui::Color grey() { return ui::Color::hex("#e8e8e8"); }

    // Builds the page and titles the screen, which makes `root()` its view.
    NoticeListPage(ui::ViewController& screen, const std::string& title, const std::string& emptyText);

    const std::shared_ptr<ui::View>& root() const { return root_; }
    ui::TableView& tableView() { return *tableView_; }
    ui::View& nullDataView() { return *nullDataView_; }
    // The empty-list view in front of the table when `empty`, behind it otherwise.
    void showEmpty(bool empty);

private:
    std::shared_ptr<ui::View> root_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> nullDataView_;
};
