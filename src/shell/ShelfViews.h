#pragma once

#include "platform/ui/Image.h"

#include <array>
#include <memory>
#include <string>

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
    // the table's content and added to it: clear background, last update now, titles for the pulling, normal
    // and loading states, 13-point black labels, white arrow.
    static std::shared_ptr<EVTableExtendLoadView> makeLoadView(ui::TableView& table, int style,
                                                               const std::array<std::string, 3>& titles);
    // Puts a load-more view directly below the table's content.
    static void placeBelowContent(EVTableExtendLoadView& view, ui::TableView& table);
};
