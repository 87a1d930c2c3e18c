#pragma once

#include "messaging/NoticeRecord.h"

#include <string>

namespace ui {
class Label;
}

// The text of a notice row, as both notice rows show it: the system font of size 14 with a line spacing of
// 5, wrapped at the row's text width, and the notice's time as "yyyy-MM-dd HH:mm:ss".
class NoticeRowText {
public:
    static constexpr double kFontSize = 14;
    static constexpr double kLineSpacing = 5;
    static constexpr double kMinimumRowHeight = 56;

    // The height of `text` at `width` through the installed font metrics.
    static double height(const std::string& text, double width);
    // The row height: the text's height plus `padding`, at least 56.
    static double rowHeight(const std::string& text, double width, double padding);
    // Shows `text` on `label` in the notice font and spacing, over as many lines as it needs.
    static void show(ui::Label& label, const std::string& text);
    // The notice's time (whole seconds of its message time) in the device's zone.
    static std::string time(const NoticeRecord& record);
    // The record's "subject".
    static std::string subject(const NoticeRecord& record);
    // The width of the application frame less `margin`.
    static double widthLess(double margin);
};
