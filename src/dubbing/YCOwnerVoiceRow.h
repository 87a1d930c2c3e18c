#pragma once

#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <memory>

// What a row of a dubber's works is made of and how a work fills it, written once for the phone's rows and the
// tablet's tiles: the comment and praise counts ("0" without praises), the date and the film's name. Each
// kind chooses its cover.
class YCOwnerVoiceRow {
public:
    struct Labels {
        ui::Label* comments;
        ui::Label* time;
        ui::Label* praise;
        ui::Label* film;
    };

    static void fill(const Labels& labels, const YCVoiceModel& model);
    // A picture button named `name` (found so by tests), added to `parent`.
    static std::shared_ptr<ui::Button> button(ui::View& parent, ui::Rect frame, const char* name, const char* picture);
};
