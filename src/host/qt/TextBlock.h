#pragma once

#include "platform/ui/LineBreakMode.h"

#include <QFont>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qthost {

// Styled text laid out as the kit shows it, in one place for measuring and painting: lines broken at "\n",
// at spaces, between Chinese characters and inside a word only when it alone is too wide; emoji in the colour
// font at the height of their text (EmojiRuns); each line as high as the line height of its tallest text
// font; at most `maxLines` lines (0 = any) and no more than fit `maxHeight` (0 = any, one line at least); the
// last line shown shortened with "…" when text is left over or it is too wide, as the line-break mode says.
// At no width (0) lines break only at "\n", from the left.
class TextBlock {
public:
    struct Style {
        Qt::Alignment alignment = Qt::AlignLeft;
        int maxLines = 0;
        double maxHeight = 0;
        double lineSpacing = 0;
        ui::LineBreakMode mode = ui::LineBreakMode::TruncatingTail;
    };

    TextBlock(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font, double width,
              const Style& style);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;

    // The text of the lines shown, the last one as drawn (with "…" when shortened).
    QStringList lines() const;
    double height() const { return height_; }
    // The widest line shown, as laid out.
    double naturalWidth() const;
    // Where the caret before the character at `position` (UTF-16 units) stands on the first line.
    double cursorX(int position) const;
    // Where the caret before the character at `position` stands in the block: on the line holding that
    // character, or at the start of the line after a line break that ends the text.
    struct Caret {
        double x, top, height;
    };
    Caret caret(int position) const;
    // How far the alignment moves a line as wide as naturalWidth() into a box `width` wide (a block laid out
    // at no width is laid out from the left).
    double alignedOffset(double width) const;
    // Draws the lines with the block's top left at `topLeft`; on a frame's listing (PaintOpRecorder) the block is
    // one operation.
    void draw(QPainter& p, const QPointF& topLeft) const;

private:
    // What tells the block's drawing apart from another's and the area it draws in (from its top left); no
    // digest when a run's format holds a kind of value the digest does not know.
    struct Listing {
        std::optional<std::uint64_t> digest;
        QRectF area;
    };
    const Listing& listing() const;

    void layOut(const QFont& font);
    double pitchOf(int start, int length, const QFont& font) const;
    void shortenLastLine();
    QList<QTextLayout::FormatRange> formatsFrom(int start, int length) const;

    QString text_;
    QList<QTextLayout::FormatRange> formats_;
    double width_;
    Style style_;
    QTextLayout layout_;
    std::unique_ptr<QTextLayout> lastLine_; // the shortened last line, when there is one
    std::vector<double> tops_;              // top of each line shown
    double height_ = 0;
    mutable std::optional<Listing> listing_; // worked out when a frame is first listed
};

} // namespace qthost
