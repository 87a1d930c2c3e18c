#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace ui {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { None, Delete, Insert };

// What a table shows. Rows and cells are required; the rest is optional.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView&) { return 1; }
    virtual int numberOfRows(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) = 0;
    virtual std::string titleForHeader(TableView&, int) { return {}; }
    virtual std::string titleForFooter(TableView&, int) { return {}; }
    // Rows that may be swiped to show their delete (or custom) buttons.
    virtual bool canEditRow(TableView&, IndexPath) { return false; }
    virtual void commitEditing(TableView&, TableViewCellEditingStyle, IndexPath) {}
};

} // namespace ui
