/*
 * Measures and shows notice text with the same font size and line spacing, both taken from the two
 * helpers below. This is what makes a computed row height fit the label, so a change to the type
 * must reach height and show alike.
 */
#include "messaging/NoticeRowText.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/JsonInput.h"
#include "platform/ui/AttributedText.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>

namespace {
// A tablet sets the rows in its own type, with the lines and the rows grown with it.
double fontSize() { return ui::KitTypeSizes::pick(NoticeRowText::kFontSize, 22); }
double lineSpacing() { return ui::KitTypeSizes::pick(NoticeRowText::kLineSpacing, 8); }
} // namespace

double NoticeRowText::height(const std::string& text, double width)
{
    return ui::TextMetrics().heightAtWidth(text, ui::Font::system(fontSize()), width, lineSpacing());
}

double NoticeRowText::rowHeight(const std::string& text, double width, double padding)
{
    // With the minimum of 56 and a padding of 20, a text 17 high gives 37 and is raised to 56,
    // while one 60 high gives 80.
    return std::max(ui::KitTypeSizes::pick(kMinimumRowHeight, 90), height(text, width) + padding);
}

void NoticeRowText::show(ui::Label& label, const std::string& text)
{
    ui::AttributedText attributed(text);
    attributed.setLineSpacing(lineSpacing());
    label.setFont(ui::Font::system(fontSize()));
    label.setNumberOfLines(0);
    label.setAttributedText(std::move(attributed));
}

std::string NoticeRowText::time(const NoticeRecord& record)
{
    // The integer division comes before the cast, so 1999 milliseconds count as second 1.
    return fnd::DateFormatter::format(fnd::Date{static_cast<double>(record.time / 1000)}, "yyyy-MM-dd HH:mm:ss");
}

std::string NoticeRowText::subject(const NoticeRecord& record)
{
    // Content that is a bare string is itself the subject; neither string nor object gives an
    // empty text.
    if (record.content.is_string()) return record.content.get<std::string>();
    return record.content.is_object() ? fnd::JsonInput::text(record.content, "subject") : std::string();
}

double NoticeRowText::widthLess(double margin) { return ui::Device::current().screenSize().width - margin; }
