#include "host/qt/ContentPainter.h"

#include "host/qt/ImageStore.h"
#include "host/qt/LabelBlocks.h"
#include "host/qt/PaintArea.h"
#include "host/qt/QtConvert.h"
#include "host/qt/ScaledPictureCache.h"
#include "host/qt/TableCellPainter.h"
#include "host/qt/TextBlock.h"
#include "host/qt/TextBlockCache.h"
#include "host/qt/TextFormatCache.h"
#include "host/qt/TextInputPainter.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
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
#include <typeinfo>

namespace qthost {

namespace {
constexpr double kDisabledAlpha = 0.35;
constexpr double kPressedShade = 0.6;

Qt::Alignment toQt(ui::TextAlignment a)
{
    switch (a) {
    case ui::TextAlignment::Center: return Qt::AlignHCenter;
    case ui::TextAlignment::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// A picture's size in points, as the image catalogue reports it ("@2x" files hold two pixels a point, other
// files one); the decoded pixels when the catalogue does not know.
QSizeF pointSize(const ui::Image& image, const QImage& pixels)
{
    const ui::Size s = ui::ImageCatalog::shared().sizeOf(image);
    return s.width > 0 && s.height > 0 ? QSizeF(s.width, s.height) : QSizeF(pixels.size());
}

// One run of text in one colour, centred vertically in the box and cut to it: one line ending with "…" when it
// is too long, or word-wrapped.
void text(QPainter& p, const std::string& s, const ui::Font& font, const ui::Color& color, const QRectF& box,
          Qt::Alignment align, bool wrap, ui::LineBreakMode mode = ui::LineBreakMode::TruncatingTail)
{
    if (!PaintArea::meets(p, box)) return; // cut to the box
    const QString all = QString::fromStdString(s);
    const QTextCharFormat format = TextFormatCache::charFormat(font, color);
    TextBlock::Style style;
    style.alignment = align;
    style.maxLines = wrap ? 0 : 1;
    style.maxHeight = box.height();
    style.mode = mode;
    const auto block = TextBlockCache::shared().block(all, {{0, static_cast<int>(all.size()), format}},
                                                      format.font(), box.width(), style);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    block->draw(p, {box.left(), box.top() + (box.height() - block->height()) / 2});
    p.restore();
}
// A pressed custom button shows its pictures and title darker, as the platform does.
bool darkensWhenPressed(const ui::Button& b) { return b.isHighlighted() && b.buttonType() == ui::Button::Type::Custom; }

// A stored picture is resampled once for the pixel size it is shown at and then copied to whole pixels, so a
// frame that only moves it (a turning banner, a scrolling list) does no resampling; a painter that rotates,
// shears or mirrors draws it as it is.
void drawPicture(QPainter& p, const QRectF& r, const QImage& img, bool stored)
{
    const QTransform& t = p.transform();
    if (!stored || t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0) return p.drawImage(r, img);
    const QRectF device = t.mapRect(r);
    const QPoint topLeft(qRound(device.left()), qRound(device.top()));
    const QSize size(qRound(device.right()) - topLeft.x(), qRound(device.bottom()) - topLeft.y());
    if (size.isEmpty()) return;
    if (!ScaledPictureCache::shared().keeps(size)) return p.drawImage(r, img);
    const QImage& scaled = ScaledPictureCache::shared().scaled(img, size);
    p.save();
    p.resetTransform();
    // A copy pixel for pixel: smoothing has nothing to do, and with it on Qt takes its resampling path.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(topLeft, size), scaled); // in pixels, whatever pixel ratio the picture is marked with
    p.restore();
}

ui::Color darkened(const ui::Color& c) { return {c.r * kPressedShade, c.g * kPressedShade, c.b * kPressedShade, c.a}; }
} // namespace

void ContentPainter::drawImage(QPainter& p, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode,
                               bool darken)
{
    const QImage& stored = ImageStore::shared().image(image);
    if (stored.isNull() || box.isEmpty()) return;
    QImage shaded;
    if (darken) {
        // Darker where the picture has ink, still clear where it has none.
        shaded = stored.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter shade(&shaded);
        shade.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        shade.fillRect(shaded.rect(), QColor(0, 0, 0, static_cast<int>(255 * (1 - kPressedShade))));
    }
    const QImage& img = darken ? shaded : stored;
    QSizeF size = pointSize(image, img);
    const QRectF target = qthost::toQt(box);
    if (image.capInsets != ui::EdgeInsets{})
        return drawResizable(p, img, img.width() / size.width(), image.capInsets, target);
    if (mode == ui::ContentMode::AspectFit) size.scale(target.size(), Qt::KeepAspectRatio);
    else if (mode == ui::ContentMode::AspectFill) size.scale(target.size(), Qt::KeepAspectRatioByExpanding);
    else if (mode == ui::ContentMode::ScaleToFill) size = target.size();
    QRectF r({0, 0}, size);
    r.moveCenter(target.center());
    if (mode == ui::ContentMode::Left) r.moveLeft(target.left());
    if (mode == ui::ContentMode::Right) r.moveRight(target.right());
    if (mode == ui::ContentMode::Top) r.moveTop(target.top());
    if (mode == ui::ContentMode::Bottom) r.moveBottom(target.bottom());
    drawPicture(p, r, img, !darken);
}

void ContentPainter::drawResizable(QPainter& p, const QImage& img, double scale, const ui::EdgeInsets& caps,
                                   const QRectF& target)
{
    // The caps keep their size in points (`scale` pixels a point); the middle stretches.
    const QMargins pixels(int(caps.left * scale), int(caps.top * scale), int(caps.right * scale),
                          int(caps.bottom * scale));
    const QMargins points(int(caps.left), int(caps.top), int(caps.right), int(caps.bottom));
    qDrawBorderPixmap(&p, target.toRect(), points, QPixmap::fromImage(img), img.rect(), pixels);
}

// The newest picture, centred and scaled as the view says (filling it or whole inside it); the overflow is clipped.
void ContentPainter::cameraPreview(QPainter& p, const ui::CameraPreviewView& preview)
{
    const ui::CameraPreviewView::Frame frame = preview.currentFrame();
    if (frame.isEmpty()) return;
    const QImage picture(frame.bgra.get(), frame.width, frame.height, frame.bytesPerRow,
                         QImage::Format_ARGB32_Premultiplied);
    p.save();
    p.setClipRect(qthost::toQt(preview.bounds()), Qt::IntersectClip);
    p.drawImage(qthost::toQt(preview.pictureRect(frame.width, frame.height)), picture);
    p.restore();
}

// The movie's newest picture, scaled to fit the view with its aspect kept; the view's black shows around it.
void ContentPainter::movie(QPainter& p, const ui::MovieView& view)
{
    const auto picture = view.currentPicture();
    if (!picture || picture->isEmpty()) return;
    const QImage image(picture->pixels.data(), picture->width, picture->height, picture->bytesPerRow,
                       QImage::Format_ARGB32_Premultiplied);
    p.drawImage(qthost::toQt(view.pictureRect(picture->width, picture->height)), image);
}

void ContentPainter::label(QPainter& p, const ui::Label& l, const ui::Rect& box)
{
    const QRectF r = qthost::toQt(box);
    if (!PaintArea::meets(p, r)) return; // cut to the box
    const auto block = LabelBlocks::block(l, box, [&] { return labelBlock(l, r); });
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    block->draw(p, {r.left(), r.top() + (r.height() - block->height()) / 2});
    p.restore();
}

std::shared_ptr<const TextBlock> ContentPainter::labelBlock(const ui::Label& l, const QRectF& r)
{
    // Plain text is one run in the label's (possibly shrunk) font; attributed text brings its own runs.
    ui::AttributedText plain(l.text());
    plain.setFont(0, std::string::npos, l.effectiveFont());
    const ui::AttributedText& runs = l.attributedText() ? *l.attributedText() : plain;
    QString all;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& segment : runs.segments()) {
        const QString chunk = QString::fromStdString(segment.text);
        const QTextCharFormat format =
            TextFormatCache::charFormat(segment.font.value_or(l.font()), segment.color.value_or(l.textColor()));
        formats.append({static_cast<int>(all.size()), static_cast<int>(chunk.size()), format});
        all += chunk;
    }
    TextBlock::Style style;
    style.alignment = toQt(l.textAlignment());
    style.maxLines = l.numberOfLines();
    style.maxHeight = r.height();
    style.lineSpacing = runs.lineSpacing();
    style.mode = l.lineBreakMode();
    return TextBlockCache::shared().block(all, formats, TextFormatCache::font(l.font()), r.width(), style);
}

void ContentPainter::button(QPainter& p, const ui::Button& b)
{
    const bool disabled = !b.isEnabled();
    const auto image = b.currentImage();
    const QImage& picture = image ? ImageStore::shared().image(*image) : QImage();
    // The kit places picture and title; the host knows the picture's width even when only its pixels tell.
    const ui::Button::ContentFrames frames = b.contentFrames(picture.isNull() ? 0 : pointSize(*image, picture).width());
    if (image) {
        // A disabled button without a picture of its own shows the normal one dimmed; a pressed custom
        // button shows it darkened.
        p.save();
        if (disabled && !b.hasOwnImage(ui::Disabled)) p.setOpacity(p.opacity() * kDisabledAlpha);
        drawImage(p, *image, frames.image, ui::ContentMode::Center, darkensWhenPressed(b));
        p.restore();
    }
    if (!b.hasTitle()) return;
    ui::Color c = b.currentTitleColor();
    // Pressed: a system button's title fades, a custom button's darkens (a disabled one fades further).
    if (darkensWhenPressed(b)) c = darkened(c);
    else if (b.isHighlighted()) c = c.withAlpha(c.a * 0.5);
    if (disabled && !b.hasOwnTitleColor(ui::Disabled)) c = c.withAlpha(c.a * kDisabledAlpha);
    text(p, b.currentTitle(), b.titleLabel().font(), c, qthost::toQt(frames.title), toQt(frames.titleAlignment),
         b.titleLabel().numberOfLines() != 1, b.titleLabel().lineBreakMode());
}

void ContentPainter::controls(QPainter& p, const ui::View& v)
{
    const QRectF r = qthost::toQt(v.bounds());
    if (auto* s = dynamic_cast<const ui::Switch*>(&v)) {
        // On: the tint with a white knob; off: white inside a grey outline, the knob outlined too.
        const QRectF track = r.adjusted(0.75, 0.75, -0.75, -0.75);
        const QColor outline(214, 214, 214);
        p.setPen(s->isOn() ? QPen(Qt::NoPen) : QPen(outline, 1.5));
        p.setBrush(s->isOn() ? qthost::toQt(s->onTintColor) : QColor(Qt::white));
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const double d = r.height() - 4;
        p.setPen(QPen(outline, 0.75));
        p.setBrush(Qt::white);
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
        segments(p, *seg, r);
    } else if (auto* picker = dynamic_cast<const ui::PickerView*>(&v)) {
        wheel(p, *picker, r);
    } else if (auto* bar = dynamic_cast<const ui::NavigationBar*>(&v)) {
        backChevron(p, *bar);
    } else if (auto* t = dynamic_cast<const ui::TimePicker*>(&v)) {
        selectionBand(p, qthost::toQt(t->selectionBand()));
    }
}

void ContentPainter::backChevron(QPainter& p, const ui::NavigationBar& bar)
{
    const ui::Button& back = bar.leftButton();
    if (!bar.showsBackButton() || back.isHidden()) return;
    const ui::Rect f = back.frame();
    ui::Color color = back.currentTitleColor();
    if (back.isHighlighted()) color = color.withAlpha(color.a * 0.5);
    const QPointF tip(f.minX() + 3, f.midY());
    QPainterPath chevron;
    chevron.moveTo(tip + QPointF(7, -8));
    chevron.lineTo(tip);
    chevron.lineTo(tip + QPointF(7, 8));
    p.save();
    p.setPen(QPen(qthost::toQt(color), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    p.restore();
}

void ContentPainter::selectionBand(QPainter& p, const QRectF& band)
{
    p.fillRect(band, QColor(247, 247, 247));
    p.setPen(QPen(QColor(200, 199, 204), 0.5));
    p.drawLine(QPointF(band.left(), band.top() + 0.25), QPointF(band.right(), band.top() + 0.25));
    p.drawLine(QPointF(band.left(), band.bottom() - 0.25), QPointF(band.right(), band.bottom() - 0.25));
}

void ContentPainter::wheel(QPainter& p, const ui::PickerView& picker, const QRectF& r)
{
    // The rows near the middle are large and dark; further up and down they grow smaller and fade, as on a
    // turning drum.
    if (picker.showsSelectionBand) selectionBand(p, qthost::toQt(picker.selectionBand()));
    const double half = std::max(1.0, r.height() / 2);
    for (int i = 0; i < static_cast<int>(picker.rows().size()); ++i) {
        const QRectF row = qthost::toQt(picker.rowFrame(i));
        if (!row.intersects(r)) continue;
        const double away = std::min(1.0, std::abs(row.center().y() - r.center().y()) / half);
        ui::Color ink = ui::Color::black();
        ink.a = 1 - 0.75 * away;
        text(p, picker.rows()[static_cast<std::size_t>(i)], ui::PickerView::rowFont(away), ink, row, Qt::AlignHCenter, false);
    }
}

void ContentPainter::segments(QPainter& p, const ui::SegmentedControl& seg, const QRectF& r)
{
    // The selected segment is filled inside the rounded outline; thin dividers stand between segments.
    const QColor tint = qthost::toQt(seg.tintColor);
    QPainterPath outline;
    outline.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    for (int i = 0; i < seg.numberOfSegments(); ++i) {
        const QRectF s = qthost::toQt(seg.segmentFrame(i));
        if (i == seg.selectedSegmentIndex()) {
            QPainterPath cell;
            cell.addRect(s);
            p.fillPath(outline.intersected(cell), tint);
        }
        if (i > 0) {
            // Inside the outline's stroke, with flat ends that do not reach past it.
            p.setPen(QPen(tint, 1, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(s.left(), r.top() + 1), QPointF(s.left(), r.bottom() - 1));
        }
        text(p, seg.titles()[static_cast<std::size_t>(i)], seg.font,
             i == seg.selectedSegmentIndex() ? seg.selectedTitleColor : seg.tintColor, s.adjusted(3, 0, -3, 0),
             Qt::AlignHCenter, false);
    }
    p.setPen(QPen(tint, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

void ContentPainter::indicators(QPainter& p, const ui::View& v)
{
    const QRectF r = qthost::toQt(v.bounds());
    if (auto* pr = dynamic_cast<const ui::ProgressView*>(&v)) {
        p.fillRect(r, qthost::toQt(pr->trackTintColor));
        p.fillRect(QRectF(r.left(), r.top(), r.width() * pr->progress(), r.height()), qthost::toQt(pr->progressTintColor));
    } else if (auto* spin = dynamic_cast<const ui::ActivityIndicatorView*>(&v)) {
        spinner(p, *spin, r);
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

void ContentPainter::spinner(QPainter& p, const ui::ActivityIndicatorView& spin, const QRectF& r)
{
    // Spokes fade behind the leading one, so the wheel seems to turn clockwise.
    const int n = ui::ActivityIndicatorView::kSpokes;
    const double outer = std::min(r.width(), r.height()) / 2, inner = outer * 0.45;
    QColor color = qthost::toQt(spin.color);
    for (int i = 0; i < n; ++i) {
        const double behind = (spin.leadingSpoke() - i + n) % n;
        color.setAlphaF(float(1.0 - 0.8 * behind / n));
        p.setPen(QPen(color, std::max(1.5, outer * 0.18), Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * i / n;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        p.drawLine(r.center() + direction * inner, r.center() + direction * (outer - 1));
    }
}

void ContentPainter::paintOverSublayers(QPainter& p, const ui::View& v)
{
    if (typeid(v) == typeid(ui::View)) return; // a plain view has no content
    if (auto* b = dynamic_cast<const ui::Button*>(&v)) button(p, *b);
}

void ContentPainter::paint(QPainter& p, const ui::View& v)
{
    if (typeid(v) == typeid(ui::View)) return; // a plain view has no content: none of the casts below holds
    if (auto* t = dynamic_cast<const ui::TextInput*>(&v)) return TextInputPainter::paint(p, *t);
    if (auto* cell = dynamic_cast<const ui::TableViewCell*>(&v)) return TableCellPainter::paint(p, *cell);
    if (auto* l = dynamic_cast<const ui::Label*>(&v)) return label(p, *l, l->bounds().insetBy(l->textInsets()));
    if (auto* b = dynamic_cast<const ui::Button*>(&v)) {
        if (auto bg = b->currentBackgroundImage())
            drawImage(p, *bg, b->bounds(), ui::ContentMode::ScaleToFill, darkensWhenPressed(*b));
        return;
    }
    if (auto* preview = dynamic_cast<const ui::CameraPreviewView*>(&v)) return cameraPreview(p, *preview);
    if (auto* movieView = dynamic_cast<const ui::MovieView*>(&v)) return movie(p, *movieView);
    if (auto* iv = dynamic_cast<const ui::ImageView*>(&v)) {
        if (const auto& img = iv->currentImage()) drawImage(p, *img, iv->bounds(), iv->contentMode());
        return;
    }
    // Controls other than buttons look faded while disabled.
    const auto* control = dynamic_cast<const ui::Control*>(&v);
    p.save();
    if (control && !control->isEnabled()) p.setOpacity(p.opacity() * 0.5);
    controls(p, v);
    p.restore();
    indicators(p, v);
}

} // namespace qthost
