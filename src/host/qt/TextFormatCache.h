#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <QFont>
#include <QTextCharFormat>

namespace qthost {

// The Qt fonts and character formats of the kit's fonts and colours, made once and handed out as shared copies,
// so that text painted again unchanged neither builds them anew nor compares them property by property (copies
// of one format compare equal at a glance). One cache per thread, emptied whole when it grows past a bound.
class TextFormatCache {
public:
    static QFont font(const ui::Font& font);
    static QTextCharFormat charFormat(const ui::Font& font, const ui::Color& color);
};

} // namespace qthost
