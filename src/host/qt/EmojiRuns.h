#pragma once

#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

namespace qthost {

// Emoji at the height of the text around them. The colour font draws a face's picture (128 pixels high for 109
// pixels of type) squeezed into the type's size, so a face at the text's size stands lower than the letters and
// Chinese characters beside it. Runs of emoji are therefore set in the colour font at `kScale` times the size of
// their text; the line keeps its text's height (TextBlock asks `isEmoji`). Measuring and painting both lay text
// out through TextBlock, so both see the same runs.
class EmojiRuns {
public:
    static constexpr double kScale = 128.0 / 109.0;

    // The formats with every run of emoji (a face with its variation selectors, skin tones, joined faces and
    // keycaps) split off into a format of its own in the colour font at the larger size.
    static QList<QTextLayout::FormatRange> split(const QString& text, const QList<QTextLayout::FormatRange>& formats);
    // Whether a format is one that `split` made for a run of emoji.
    static bool isEmoji(const QTextCharFormat& format);
    // Whether the text holds an emoji at all (most texts do not, and are measured as they are).
    static bool contains(const QString& text);
};

} // namespace qthost
