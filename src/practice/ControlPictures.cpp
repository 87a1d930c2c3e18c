/*
 * Looks up a control's or panel's picture file by look, device and mode in one constant table. The
 * listen-and-speak-apart mode builds its name from a stem where the row has one; otherwise the
 * device's plain name is used.
 */
#include "practice/ControlPictures.h"

#include "practice/PracticeMode.h"

#include <array>
#include <cstdint>

namespace practice {
namespace {

struct Names {
    const char* phone;
    const char* tablet;
    const char* apartStem;  // mode -1: stem before the device suffix, or null (the phone/tablet name)
};

// Rows stand in the order of the Look enumerators, which index them: a new look needs its row at
// the same place. at() throws for a look beyond the table.
constexpr std::array<Names, 13> kNames = {{
    {"play_gray_start.png", "PlayGray_iPad.png", "play_gray_start"},
    {"play_blue_pause.png", "Pauze_iPad.png", "play_blue_pause"},
    {"play_green_pause.png", "PauzeGreen_iPad.png", nullptr},
    {"record_gray_start.png", "RecordGray_iPad.png", "record_gray_start"},
    {"record_gray_invalid.png", "RecordInvalid_iPad.png", nullptr},
    {"record_blue_invalid.png", "Record_iPad.png", nullptr},
    {"record_green_stop.png", "RecordGreen_iPad.png", "record_green_stop"},
    {"reply_gray_invalid.png", "FeedbackInvalid_iPad.png", nullptr},
    {"reply_gray_start.png", "FeedbackGray_iPad.png", "reply_gray_start"},
    {"reply_blue_stop.png", "Feedback_iPad.png", "reply_blue_stop"},
    {"zhineng_tuoyuan.png", "ThreeBtnBG_iPad.png", nullptr},
    {"zhineng_tuoyuan_break.png", "ThreeBtnBGBreak_iPad.png", nullptr},
    {"kuaisu_tuoyuan.png", "TwoBtnBG_iPad.png", nullptr},
}};

}  // namespace

std::string ControlPictures::name(Look look, bool tablet, std::int64_t readMode)
{
    const Names& names = kNames.at(static_cast<std::size_t>(look));
    // For PlayIdle on a tablet this gives "play_gray_start_ipad.png", while other modes give
    // "PlayGray_iPad.png".
    if (readMode == mode::kListenSpeakApart && names.apartStem)
        return std::string(names.apartStem) + (tablet ? "_ipad" : "") + ".png";
    return tablet ? names.tablet : names.phone;
}

}  // namespace practice
