#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TableView;
class TextField;
class View;
} // namespace ui

// The names logged in with before at the chosen school, dropped down below the user-name field while
// it is edited; a tap on a name puts it in the field.
class LoginNameList : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit LoginNameList(std::shared_ptr<ui::TextField> userField);

    // Puts the (hidden) list into `parent` below the user-name field, as wide as `width` from `left`.
    // The list keeps `self` as its table's data source and delegate.
    static void install(const std::shared_ptr<LoginNameList>& self, ui::View& parent, double left, double width);

    // The names remembered for the school `domainId` (nullopt when it has none).
    void load(const std::string& domainId);
    // Shows the list (when there are names) in front of the screen's views, one row a name.
    void showForEditing();
    void hide();

    ui::TableView& table() { return *table_; }
    const std::optional<std::vector<std::string>>& names() const { return names_; }

    int numberOfRows(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

private:
    std::shared_ptr<ui::TextField> userField_;
    std::shared_ptr<ui::TableView> table_;
    std::optional<std::vector<std::string>> names_;
};
