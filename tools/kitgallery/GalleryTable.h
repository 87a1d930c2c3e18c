#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"

#include <string>
#include <vector>

// A table's contents for the gallery: sections of rows with a header and footer title each; every row is a
// cell of the given style with its text, detail and accessory.
class GalleryTable : public ui::TableViewDataSource {
public:
    struct Row {
        std::string text, detail;
        ui::TableViewCellAccessory accessory = ui::TableViewCellAccessory::None;
    };
    struct Section {
        std::string header, footer;
        std::vector<Row> rows;
    };

    GalleryTable(ui::TableViewCellStyle style, std::vector<Section> sections)
        : style_(style), sections_(std::move(sections))
    {
    }

    int numberOfSections(ui::TableView&) override { return static_cast<int>(sections_.size()); }
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath path) override;
    std::string titleForHeader(ui::TableView&, int section) override { return at(section).header; }
    std::string titleForFooter(ui::TableView&, int section) override { return at(section).footer; }

private:
    const Section& at(int section) const { return sections_[static_cast<std::size_t>(section)]; }

    ui::TableViewCellStyle style_;
    std::vector<Section> sections_;
};
