#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableView;
class View;

// Optional operations of a table's delegate (which also hears the scroll view's events). A height of
// nullopt means the table's default.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView&, IndexPath) { return std::nullopt; }
    virtual std::optional<double> heightForHeader(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> heightForFooter(TableView&, int) { return std::nullopt; }
    virtual std::shared_ptr<View> viewForHeader(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> viewForFooter(TableView&, int) { return nullptr; }
    virtual void willDisplayCell(TableView&, TableViewCell&, IndexPath) {}
    // The row to select instead, or nullopt to refuse the selection.
    virtual std::optional<IndexPath> willSelectRow(TableView&, IndexPath path) { return path; }
    virtual void didSelectRow(TableView&, IndexPath) {}
    virtual void didDeselectRow(TableView&, IndexPath) {}
    virtual TableViewCellEditingStyle editingStyleForRow(TableView&, IndexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual std::string titleForDeleteConfirmationButton(TableView&, IndexPath) { return "Delete"; }
    // Custom buttons for a swiped row; empty gives the single delete button.
    virtual std::vector<TableViewRowAction> editActionsForRow(TableView&, IndexPath) { return {}; }
    // A tap on a row closed the buttons of the swiped row instead of selecting.
    virtual void didCloseRowActionsOnTap(TableView&) {}
};

} // namespace ui
