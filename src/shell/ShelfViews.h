#pragma once

#include "platform/ui/Image.h"

#include <memory>

class EVTableExtendLoadView;
namespace ui {
class TableView;
}

// What the shelf and the lesson list build alike.
class ShelfViews {
public:
    // The picture shown while a book's cover is not in the image cache ("DefaultBookImage@2x.png" on tablets,
    // "DefaultBookImage.png" on phones), looked up through the shared image cache.
    static ui::Image defaultCover();
    // A pull-to-refresh (header style) or load-more (footer style) view with the table's size, placed against
    // the table's content and added to it: clear background, the application's titles and
    // last update now (`LoadViewTexts`), 13-point black labels, white arrow.
    static std::shared_ptr<EVTableExtendLoadView> makeLoadView(ui::TableView& table, int style);
    // Puts a load-more view directly below the table's content.
    static void placeBelowContent(EVTableExtendLoadView& view, ui::TableView& table);
};
