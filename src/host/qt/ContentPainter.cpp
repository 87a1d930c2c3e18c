#include "host/qt/ContentPainter.h"

#include "host/qt/ImageStore.h"
#include "host/qt/QtConvert.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/TableCellPainter.h"
#include "host/qt/TextInputPainter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/StarRatingView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TimePicker.h"

#include <QPainterPath>
#include <QPixmap>
#include <QTextLayout>
#include <QTextCharFormat>
#include <QTextOption>
#include <cmath>
#include <qdrawutil.h>

namespace qthost {

namespace {
Qt::Alignment toQt(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return Qt::AlignHCenter;
    case ui::TextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

void text(QPainter& p, const std::string& s, const ui::Font& font, const ui::Color& color, const QRectF& box,
          Qt::Alignment align, bool wrap)
{
    p.setFont(QtFontMetrics::toQFont(font));
    p.setPen(qthost::toQt(color));
    p.drawText(box, int(align | Qt::AlignVCenter) | (wrap ? Qt::TextWordWrap : 0), QString::fromStdString(s));
}
} // namespace

void ContentPainter::drawImage(QPainter& p, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode)
{
    const QImage& img = ImageStore::shared().image(image);
    if (img.isNull() || box.isEmpty()) return;
    QSizeF size = img.size();
    const QRectF target = qthost::toQt(box);
    if (image.capInsets != ui::EdgeInsets{}) return drawResizable(p, img, image.capInsets, target);
    if (mode == ui::ContentMode::AspectFit) size.scale(target.size(), Qt::KeepAspectRatio);
    else if (mode == ui::ContentMode::AspectFill) size.scale(target.size(), Qt::KeepAspectRatioByExpanding);
    else if (mode == ui::ContentMode::ScaleToFill) size = target.size();
    else size /= 2; // pictures are drawn at the screen scale of 2
    QRectF r({0, 0}, size);
    r.moveCenter(target.center());
    if (mode == ui::ContentMode::Left) r.moveLeft(target.left());
    if (mode == ui::ContentMode::Right) r.moveRight(target.right());
    if (mode == ui::ContentMode::Top) r.moveTop(target.top());
    if (mode == ui::ContentMode::Bottom) r.moveBottom(target.bottom());
    p.drawImage(r, img);
}

void ContentPainter::drawResizable(QPainter& p, const QImage& img, const ui::EdgeInsets& caps, const QRectF& target)
{
    // The caps keep their size in points (pictures hold two pixels a point); the middle stretches.
    const QMargins pixels(int(caps.left * 2), int(caps.top * 2), int(caps.right * 2), int(caps.bottom * 2));
    const QMargins points(int(caps.left), int(caps.top), int(caps.right), int(caps.bottom));
    qDrawBorderPixmap(&p, target.toRect(), points, QPixmap::fromImage(img), img.rect(), pixels);
}

void ContentPainter::label(QPainter& p, const ui::Label& l, const ui::Rect& box)
{
    // Plain text is one run in the label's (possibly shrunk) font; attributed text brings its own runs.
    ui::AttributedText plain(l.text());
    plain.setFont(0, std::string::npos, l.effectiveFont());
    const ui::AttributedText& runs = l.attributedText() ? *l.attributedText() : plain;
    QString all;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& segment : runs.segments()) {
        const QString chunk = QString::fromStdString(segment.text);
        QTextCharFormat format;
        format.setFont(QtFontMetrics::toQFont(segment.font.value_or(l.font())));
        format.setForeground(qthost::toQt(segment.color.value_or(l.textColor())));
        formats.append({static_cast<int>(all.size()), static_cast<int>(chunk.size()), format});
        all += chunk;
    }
    layoutText(p, all, formats, l, runs.lineSpacing(), qthost::toQt(box));
}

void ContentPainter::layoutText(QPainter& p, const QString& all, const QList<QTextLayout::FormatRange>& formats,
                                const ui::Label& l, double lineSpacing, const QRectF& r)
{
    QTextLayout layout(all, QtFontMetrics::toQFont(l.font()));
    layout.setFormats(formats);
    QTextOption option(toQt(l.textAlignment()));
    option.setWrapMode(l.numberOfLines() == 1 ? QTextOption::NoWrap : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (int lines = 0; l.numberOfLines() == 0 || lines < l.numberOfLines(); ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(r.width());
        line.setPosition({0, y});
        y += line.height() + lineSpacing;
    }
    layout.endLayout();
    const double height = std::max(0.0, y - lineSpacing);
    layout.draw(&p, {r.left(), r.top() + (r.height() - height) / 2});
}

void ContentPainter::button(QPainter& p, const ui::Button& b)
{
    const ui::Rect box = b.bounds().insetBy(b.contentEdgeInsets);
    if (auto bg = b.currentBackgroundImage()) drawImage(p, *bg, b.bounds(), ui::ContentMode::ScaleToFill);
    const auto image = b.currentImage();
    const QImage& picture = image ? ImageStore::shared().image(*image) : QImage();
    const ui::Font font = b.titleLabel().font();
    // With both, the picture stands left of the title and the pair is centred, as on the phone.
    const double imageWidth = picture.isNull() ? 0 : picture.width() / 2.0;
    const double titleWidth = b.hasTitle() ? QtFontMetrics().widthOf(b.currentTitle(), font) : 0;
    const bool both = imageWidth > 0 && titleWidth > 0;
    const double left = box.midX() - (imageWidth + titleWidth) / 2;
    if (image) {
        const ui::Rect imageBox = both ? ui::Rect{left, box.minY(), imageWidth, box.height()} : box;
        drawImage(p, *image, imageBox.insetBy(b.imageEdgeInsets), ui::ContentMode::Center);
    }
    if (!b.hasTitle()) return;
    ui::Color c = b.currentTitleColor();
    if (b.isHighlighted()) c = c.withAlpha(c.a * 0.5);
    const ui::Rect titleBox = both ? ui::Rect{left + imageWidth, box.minY(), titleWidth + 1, box.height()} : box;
    text(p, b.currentTitle(), font, c, qthost::toQt(titleBox.insetBy(b.titleEdgeInsets)),
         both ? Qt::AlignLeft : toQt(b.titleLabel().textAlignment()), b.titleLabel().numberOfLines() != 1);
}

void ContentPainter::controls(QPainter& p, const ui::View& v)
{
    const QRectF r = qthost::toQt(v.bounds());
    if (auto* s = dynamic_cast<const ui::Switch*>(&v)) {
        p.setPen(Qt::NoPen);
        p.setBrush(s->isOn() ? qthost::toQt(s->onTintColor) : QColor(220, 220, 220));
        p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        p.setBrush(Qt::white);
        const double d = r.height() - 4;
        p.drawEllipse(QRectF(s->isOn() ? r.right() - d - 2 : r.left() + 2, r.top() + 2, d, d));
    } else if (auto* sl = dynamic_cast<const ui::Slider*>(&v)) {
        const double y = r.center().y(), x = sl->thumbX();
        p.setPen(QPen(qthost::toQt(sl->maximumTrackColor), 2));
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
        p.setPen(QPen(qthost::toQt(sl->minimumTrackColor), 2));
        p.drawLine(QPointF(r.left(), y), QPointF(x, y));
        p.setPen(QColor(200, 200, 200));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(x, y), 10, 10);
    } else if (auto* seg = dynamic_cast<const ui::SegmentedControl*>(&v)) {
        const QColor tint = qthost::toQt(seg->tintColor);
        p.setPen(tint);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        for (int i = 0; i < seg->numberOfSegments(); ++i) {
            const QRectF s = qthost::toQt(seg->segmentFrame(i));
            const bool on = i == seg->selectedSegmentIndex();
            if (on) p.fillRect(s, tint);
            text(p, seg->titles()[static_cast<std::size_t>(i)], seg->font,
                 on ? seg->selectedTitleColor : seg->tintColor, s, Qt::AlignHCenter, false);
        }
    } else if (auto* picker = dynamic_cast<const ui::PickerView*>(&v)) {
        const double mid = r.center().y();
        for (int i = 0; i < static_cast<int>(picker->rows().size()); ++i) {
            const double y = mid + (i - picker->selectedRow()) * ui::PickerView::kRowHeight;
            if (y < r.top() - 20 || y > r.bottom() + 20) continue;
            text(p, picker->rows()[static_cast<std::size_t>(i)], ui::Font::system(i == picker->selectedRow() ? 20 : 16),
                 ui::Color::black(), QRectF(r.left(), y - 16, r.width(), 32), Qt::AlignHCenter, false);
        }
    } else if (auto* t = dynamic_cast<const ui::TimePicker*>(&v)) {
        char s[8];
        std::snprintf(s, sizeof s, "%02d:%02d", t->hour(), t->minute());
        text(p, s, ui::Font::system(22), ui::Color::black(), r, Qt::AlignHCenter, false);
    }
}

void ContentPainter::indicators(QPainter& p, const ui::View& v)
{
    const QRectF r = qthost::toQt(v.bounds());
    if (auto* pr = dynamic_cast<const ui::ProgressView*>(&v)) {
        p.fillRect(r, qthost::toQt(pr->trackTintColor));
        p.fillRect(QRectF(r.left(), r.top(), r.width() * pr->progress(), r.height()), qthost::toQt(pr->progressTintColor));
    } else if (auto* spin = dynamic_cast<const ui::ActivityIndicatorView*>(&v)) {
        p.setPen(QPen(qthost::toQt(spin->color), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(r.adjusted(4, 4, -4, -4), 0, 270 * 16);
    } else if (auto* pc = dynamic_cast<const ui::PageControl*>(&v)) {
        if (pc->hidesForSinglePage && pc->numberOfPages() <= 1) return;
        const double step = 16, x0 = r.center().x() - (pc->numberOfPages() - 1) * step / 2;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < pc->numberOfPages(); ++i) {
            p.setBrush(qthost::toQt(i == pc->currentPage() ? pc->currentPageIndicatorTintColor : pc->pageIndicatorTintColor));
            p.drawEllipse(QPointF(x0 + i * step, r.center().y()), 3.5, 3.5);
        }
    } else if (auto* stars = dynamic_cast<const ui::StarRatingView*>(&v)) {
        const double w = r.width() / stars->maximum();
        for (int i = 0; i < stars->maximum(); ++i) {
            const bool filled = i + 0.5 <= stars->rating();
            text(p, "\xE2\x98\x85", ui::Font::system(std::min(w, r.height()) * 0.9),
                 filled ? stars->filledColor : stars->emptyColor, QRectF(r.left() + i * w, r.top(), w, r.height()),
                 Qt::AlignHCenter, false);
        }
    }
}

void ContentPainter::paint(QPainter& p, const ui::View& v)
{
    if (auto* t = dynamic_cast<const ui::TextInput*>(&v)) return TextInputPainter::paint(p, *t);
    if (auto* cell = dynamic_cast<const ui::TableViewCell*>(&v)) return TableCellPainter::paint(p, *cell);
    if (auto* l = dynamic_cast<const ui::Label*>(&v)) return label(p, *l, l->bounds());
    if (auto* b = dynamic_cast<const ui::Button*>(&v)) return button(p, *b);
    if (auto* iv = dynamic_cast<const ui::ImageView*>(&v)) {
        if (const auto& img = iv->currentImage()) drawImage(p, *img, iv->bounds(), iv->contentMode());
        return;
    }
    controls(p, v);
    indicators(p, v);
}

} // namespace qthost
