#pragma once

#include "dubbing/YCPraiseView.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"

// How a work fills a row of the gallery's lists, written once for the phone's rows and the tablet's cards:
// counts, names and time, the large cover through the picture cache ("filewhite.png" without a cover), and on
// the top-ten lists the place medal ("yc_filemVoice_gold0" to "gold2", then "yc_filemVoice_3" on).
class YCWorkRow {
public:
    struct Views {
        ui::Label* comments;
        ui::Label* time;
        ui::Label* dubber;
        ui::Label* film;
        ui::Label* className;
        YCPraiseView* praise;
        ui::ImageView* cover;
        ui::ImageView* medal;
    };

    // `cellType` 1 is the newest list (no medal), 0 a top-ten list.
    static void fill(const Views& views, const YCVoiceModel& model, ui::IndexPath path, int cellType);
};
