/*
 * Offers the gallery's pages as a list of names and build functions, so that a caller can run them
 * all without knowing any single one. The page functions are private and reach the outside only
 * through all().
 */
#pragma once

#include "GalleryStage.h"

#include <functional>
#include <string>
#include <vector>

// The pages of the kit gallery, one per family of controls, each composed from the kit's own classes.
class GalleryPages {
public:
    struct Page {
        std::string name;
        // Draws on the stage passed in without clearing earlier content, so each page needs a
        // fresh one.
        std::function<void(GalleryStage&)> build;
    };
    static std::vector<Page> all();

private:
    static void alert(GalleryStage& s);
    static void alertColumn(GalleryStage& s);
    static void sheet(GalleryStage& s);
    static void tables(GalleryStage& s);
    static void textInputs(GalleryStage& s);
    static void buttons(GalleryStage& s);
    static void hudAndHints(GalleryStage& s);
    static void indicators(GalleryStage& s);
    static void rings(GalleryStage& s);
    static void tabBar(GalleryStage& s);
    static void pullToRefresh(GalleryStage& s);
    static void pickers(GalleryStage& s);
    static void segmentedControls(GalleryStage& s);
    static void navigationPush(GalleryStage& s);
    static void labels(GalleryStage& s);
};
