#pragma once

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <vector>

// What a gallery page is built on: a key window the size of the screen with a white root view, and the
// virtual clock that animations and turning indicators run on.
struct GalleryStage {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
    std::function<void(double seconds)> advance;
    // Objects the page's views hold weakly (table data sources), kept until the page is painted.
    std::vector<std::shared_ptr<void>> kept;

    double width() const { return root->bounds().width(); }
    double height() const { return root->bounds().height(); }
};
