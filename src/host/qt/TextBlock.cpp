/*
 * Lays styled text out into lines at a chosen pitch, shortens the last one with an ellipsis, and
 * answers for widths, caret places and painting. The constructor runs layOut, which records the
 * top of each shown line in tops_, and then, for truncating modes, shortenLastLine, which may
 * build lastLine_. From then on lastLine_ stands in for the last shown line of layout_, so lines,
 * listing and draw take one line fewer from layout_ when it is set. Painting goes through a digest
 * worked out once, which lets a recorder take note of the block.
 */
#include "host/qt/TextBlock.h"

#include "host/qt/EmojiRuns.h"
#include "host/qt/PaintDigest.h"
#include "host/qt/PaintOpRecorder.h"

#include <QFontMetricsF>
#include <QTextOption>
#include <algorithm>

namespace qthost {

namespace {
// Stands for "no width limit"; the constructor also uses it for a width of zero or less.
constexpr double kUnlimited = 1e6;
const QChar kLineBreak(QChar::LineSeparator);
const QString kEllipsis(QChar(0x2026));

QTextOption::WrapMode wrapMode(const TextBlock::Style& style)
{
    if (style.maxLines == 1) return QTextOption::NoWrap;
    return style.mode == ui::LineBreakMode::CharWrapping ? QTextOption::WrapAnywhere
                                                         : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

bool truncates(ui::LineBreakMode mode)
{
    return mode == ui::LineBreakMode::TruncatingHead || mode == ui::LineBreakMode::TruncatingMiddle ||
           mode == ui::LineBreakMode::TruncatingTail;
}
} // namespace

TextBlock::TextBlock(const QString& text, const QList<QTextLayout::FormatRange>& formats, const QFont& font,
                     double width, const Style& style)
    : text_(text), formats_(EmojiRuns::split(text, formats)), width_(width > 0 ? width : kUnlimited), style_(style)
{
    // QTextLayout breaks lines at the separator character, not at '\n'. One character replaces
    // one, so the format ranges split from the original text still fit.
    text_.replace(QChar('\n'), kLineBreak);
    layOut(font);
    if (truncates(style_.mode)) shortenLastLine();
}

double TextBlock::pitchOf(int start, int length, const QFont& font) const
{
    // The tallest non-emoji format touching the line decides. An empty line counts as one
    // character long, so a range covering its start still gives it a height; without any such
    // range the block's font does.
    double pitch = 0;
    // Emoji stand taller than their text's size (EmojiRuns) and leave the line its text's height.
    for (const auto& range : formats_)
        if (!EmojiRuns::isEmoji(range.format) && range.start < start + std::max(length, 1) &&
            start < range.start + range.length)
            pitch = std::max(pitch, QFontMetricsF(range.format.font()).lineSpacing());
    return pitch > 0 ? pitch : QFontMetricsF(font).lineSpacing();
}

void TextBlock::layOut(const QFont& font)
{
    layout_.setText(text_);
    layout_.setFont(font);
    layout_.setFormats(formats_);
    const bool unlimited = width_ >= kUnlimited;
    // Without a width limit the text stays on the left, since centring it in a line a million
    // units wide would carry it far out of sight.
    QTextOption option(unlimited ? Qt::AlignLeft : style_.alignment);
    option.setWrapMode(unlimited ? QTextOption::NoWrap : wrapMode(style_));
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout_.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width_);
        const double pitch = pitchOf(line.textStart(), line.textLength(), font);
        const int shown = static_cast<int>(tops_.size());
        // The first line is kept however small the height limit. With a pitch of 20, no spacing
        // and a limit of 50, the second line ends at 40 and stays, while the third would end at 60
        // and stops the loop. That rejected line remains in layout_ but not in tops_, which is how
        // shortenLastLine learns that text was left over.
        const bool full = (style_.maxLines > 0 && shown == style_.maxLines) ||
                          (style_.maxHeight > 0 && shown > 0 && y + pitch > style_.maxHeight + 0.5);
        if (full) break;
        // Centres Qt's line box in the pitch; a box made taller by emoji gets a negative shift and
        // sticks out equally above and below.
        line.setPosition({0, y + (pitch - line.height()) / 2});
        tops_.push_back(y);
        y += pitch + style_.lineSpacing;
    }
    layout_.endLayout();
    // Takes off the spacing added after the last line: three lines of 20 with spacing 4 leave y at
    // 72 and a height of 68.
    height_ = tops_.empty() ? 0 : y - style_.lineSpacing;
}

QList<QTextLayout::FormatRange> TextBlock::formatsFrom(int start, int length) const
{
    QList<QTextLayout::FormatRange> out;
    for (auto range : formats_) {
        // Clips each range to the span and counts it from the span's start: a range over 5 to 15,
        // asked for 4 characters from 8, becomes start 0, length 4.
        const int from = std::max(range.start, start), to = std::min(range.start + range.length, start + length);
        if (to <= from) continue;
        range.start = from - start;
        range.length = to - from;
        out.append(range);
    }
    return out;
}

void TextBlock::shortenLastLine()
{
    if (tops_.empty()) return;
    const QTextLine last = layout_.lineAt(static_cast<int>(tops_.size()) - 1);
    const int start = last.textStart();
    QString rest = text_.mid(start);
    const qsizetype hardBreak = rest.indexOf(kLineBreak);
    // Text is left over when a line was laid out but not shown, or when something follows a hard
    // break; a break that ends the text does not count.
    const bool more = layout_.lineCount() > static_cast<int>(tops_.size()) ||
                      (hardBreak >= 0 && hardBreak + 1 < rest.size());
    if (hardBreak >= 0) rest.truncate(hardBreak);
    if (!more && last.naturalTextWidth() <= width_ + 0.5) return;
    QList<QTextLayout::FormatRange> formats = formatsFrom(start, static_cast<int>(rest.size()));
    const QFont font = formats.isEmpty() ? layout_.font() : formats.back().format.font();
    const double room = width_ - QFontMetricsF(font).horizontalAdvance(kEllipsis);
    QString shortened;
    if (style_.mode == ui::LineBreakMode::TruncatingTail) {
        // Lays the rest out on one unbounded line, so that the cut is measured with the real
        // formats.
        QTextLayout probe(rest, layout_.font());
        probe.setFormats(formats);
        probe.beginLayout();
        QTextLine line = probe.createLine();
        line.setLineWidth(kUnlimited);
        probe.endLayout();
        int cut = line.isValid() ? line.xToCursor(room) : 0;
        // xToCursor gives the nearest position, which may lie past the room. Stepping back also
        // drops spaces before the ellipsis and keeps surrogate pairs whole: a cut at 6 in "Hello
        // world" moves to 5 and gives "Hello…".
        while (cut > 0 && (line.cursorToX(cut) > room || rest[cut - 1].isSpace() ||
                           (cut < rest.size() && rest[cut].isLowSurrogate()))) --cut;
        shortened = rest.left(cut) + kEllipsis;
        formats = formatsFrom(start, cut);
        // Lengthens the last range by one character for the added ellipsis.
        if (!formats.isEmpty()) formats.back().length += 1;
    } else {
        const auto elide = style_.mode == ui::LineBreakMode::TruncatingHead ? Qt::ElideLeft : Qt::ElideMiddle;
        // The added ellipsis marks left-over text even when this line would fit. Eliding moves
        // characters away from their ranges, so the whole result takes the first format.
        shortened = QFontMetricsF(font).elidedText(rest + (more ? kEllipsis : QString()), elide, width_);
        if (!formats.isEmpty()) formats = {{0, static_cast<int>(shortened.size()), formats.front().format}};
    }
    lastLine_ = std::make_unique<QTextLayout>(shortened, layout_.font());
    lastLine_->setFormats(formats);
    QTextOption option(style_.alignment);
    option.setWrapMode(QTextOption::NoWrap);
    lastLine_->setTextOption(option);
    lastLine_->beginLayout();
    QTextLine line = lastLine_->createLine();
    line.setLineWidth(width_);
    // Keeps the height layOut gave the line being replaced.
    line.setPosition({0, last.position().y()});
    lastLine_->endLayout();
}

double TextBlock::naturalWidth() const
{
    double widest = 0;
    for (int i = 0; i < static_cast<int>(tops_.size()); ++i) widest = std::max(widest, layout_.lineAt(i).naturalTextWidth());
    if (lastLine_) widest = std::max(widest, lastLine_->lineAt(0).naturalTextWidth());
    return widest;
}

double TextBlock::cursorX(int position) const
{
    // Measures in the first line alone, as laid out before any shortening.
    return tops_.empty() ? 0 : layout_.lineAt(0).cursorToX(std::min(position, static_cast<int>(text_.size())));
}

TextBlock::Caret TextBlock::caret(int position) const
{
    const double pitch = QFontMetricsF(layout_.font()).lineSpacing();
    if (tops_.empty()) return {alignedOffset(width_ >= kUnlimited ? 0 : width_), 0, pitch};
    position = std::clamp(position, 0, static_cast<int>(text_.size()));
    const int shown = static_cast<int>(tops_.size());
    for (int i = 0; i < shown; ++i) {
        const QTextLine line = layout_.lineAt(i);
        // A position where one line ends and the next begins belongs to the next: with lines over
        // 0-4 and 5-9, position 5 opens the second. The last shown line takes whatever lies
        // beyond.
        if (position < line.textStart() + line.textLength() || i + 1 == shown) {
            const int end = line.textStart() + line.textLength();
            if (line.textLength() > 0 && position >= end && text_[end - 1] == kLineBreak) {
                // After a line break that ends the text: the start of the empty line below.
                const double start = layout_.textOption().alignment() & Qt::AlignRight ? width_
                                     : layout_.textOption().alignment() & Qt::AlignHCenter ? width_ / 2 : 0;
                return {start, tops_[i] + line.height() + style_.lineSpacing, line.height()};
            }
            return {line.cursorToX(position), tops_[i], std::max(line.height(), pitch)};
        }
    }
    return {0, 0, pitch};
}

double TextBlock::alignedOffset(double width) const
{
    // Text 120 wide in a width of 200 leaves 80: an offset of 40 when centred, 80 on the right.
    // Text that is too wide gets 0.
    const double room = std::max(0.0, width - naturalWidth());
    if (style_.alignment & Qt::AlignHCenter) return room / 2;
    return style_.alignment & Qt::AlignRight ? room : 0;
}

QStringList TextBlock::lines() const
{
    QStringList out;
    const int plain = static_cast<int>(tops_.size()) - (lastLine_ ? 1 : 0);
    for (int i = 0; i < plain; ++i) {
        const QTextLine line = layout_.lineAt(i);
        QString s = text_.mid(line.textStart(), line.textLength());
        s.remove(kLineBreak);
        out.append(s);
    }
    if (lastLine_) out.append(lastLine_->text());
    return out;
}

const TextBlock::Listing& TextBlock::listing() const
{
    // Worked out on first use and kept. The place is left out of the digest, so the same listing
    // serves wherever the block is drawn.
    if (listing_) return *listing_;
    PaintDigest d;
    d.add(text_).add(width_).add(static_cast<int>(style_.alignment)).add(style_.maxLines).add(style_.maxHeight);
    d.add(style_.lineSpacing).add(static_cast<int>(style_.mode)).add(layout_.font().key());
    bool known = true;
    // One format that cannot be digested leaves the block without a digest, and draw then paints
    // it directly.
    for (const auto& range : formats_) known = known && d.add(range.start).add(range.length).addFormat(range.format);
    // Glyphs may reach past the line's text and height (italics, accents, tall emoji): a margin of its height.
    QRectF area;
    const auto widen = [&area](const QTextLine& line) {
        const double h = line.height();
        area |= line.naturalTextRect().adjusted(-h, -h, h, h);
    };
    const int plain = static_cast<int>(tops_.size()) - (lastLine_ ? 1 : 0);
    for (int i = 0; i < plain; ++i) widen(layout_.lineAt(i));
    if (lastLine_) widen(lastLine_->lineAt(0));
    listing_ = Listing{known ? std::optional(d.value()) : std::nullopt, area};
    return *listing_;
}

void TextBlock::draw(QPainter& p, const QPointF& topLeft) const
{
    const Listing& l = listing();
    // Adds the place to a copy of the digest, leaving the kept one unchanged; when the recorder's
    // note returns true, nothing is painted here.
    if (l.digest && PaintOpRecorder::note(p, l.area.translated(topLeft), PaintDigest(*l.digest).add(topLeft).value()))
        return;
    const int plain = static_cast<int>(tops_.size()) - (lastLine_ ? 1 : 0);
    for (int i = 0; i < plain; ++i) layout_.lineAt(i).draw(&p, topLeft);
    if (lastLine_) lastLine_->lineAt(0).draw(&p, topLeft);
}

} // namespace qthost
