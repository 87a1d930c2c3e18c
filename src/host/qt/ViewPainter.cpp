/*
 * Walks the view tree depth first and draws each view in its own coordinates, with the painter
 * carrying position, transform, opacity and clip down to what lies inside. For each view the order
 * is box with shadow, content, sublayers, subviews and then border, later steps covering earlier
 * ones. Each level saves the painter and restores it on every way out, so siblings do not affect
 * one another. Animated values are read at the moment of painting, from the view animator and from
 * the layers.
 */
#include "host/qt/ViewPainter.h"

#include "host/qt/ContentPainter.h"
#include "host/qt/PaintArea.h"
#include "host/qt/QtConvert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/Window.h"

#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace qthost {

namespace {
// Views are drawn as rounded boxes on every frame, most of them the same few: their paths are kept (per thread,
// emptied whole past a bound).
QPainterPath rounded(const QRectF& r, double radius)
{
    constexpr std::size_t kKeptPaths = 512;
    thread_local std::map<std::array<double, 5>, QPainterPath> kept;
    // The position is part of the key. Views are drawn from (0, 0) after a translation, so those
    // of equal size and radius share one path wherever they stand.
    const std::array<double, 5> key{r.x(), r.y(), r.width(), r.height(), radius};
    QPainterPath path;
    if (std::any_of(key.begin(), key.end(), [](double v) { return std::isnan(v); })) { // no order for these
        path.addRoundedRect(r, radius, radius);
        return path;
    }
    if (const auto found = kept.find(key); found != kept.end()) return found->second;
    if (kept.size() >= kKeptPaths) kept.clear();
    path.addRoundedRect(r, radius, radius);
    return kept.emplace(key, path).first->second;
}

// What the box of a view paints at most, and all a view that clips its content paints: the box and its shadow.
QRectF paintedExtent(const ui::Layer& layer, const QRectF& box)
{
    if (layer.shadowOpacity <= 0) return box;
    const double r = std::max(0.0, layer.shadowRadius);
    // A box of 100 by 50 at (0, 0) with shadow offset (0, 2) and radius 4 gives an extent from
    // (-4, -2) to (104, 56).
    return box | box.translated(layer.shadowOffset.width, layer.shadowOffset.height).adjusted(-r, -r, r, r);
}

// The point of `box` that the layer's transform keeps in place.
QPointF anchorOf(const ui::Layer& layer, const QRectF& box)
{
    return {box.x() + box.width() * layer.anchorPoint.x, box.y() + box.height() * layer.anchorPoint.y};
}
} // namespace

// Moving `c` to the origin and back makes the matrix turn and scale about `c`. The `true` combines
// it with the painter's transform; without it the offsets of all ancestors would be lost.
void ViewPainter::applyTransform(QPainter& p, const ui::AffineTransform& t, const QPointF& c)
{
    if (t.isIdentity()) return;
    p.translate(c);
    p.setTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
    p.translate(-c);
}

void ViewPainter::applyTransition(QPainter& p, const ui::Layer& layer, const QRectF& box)
{
    for (const auto& key : layer.animationKeys()) {
        const auto animation = layer.animation(key);
        if (animation->keyPath() != "transition") continue;
        // The part of the transition still to come. Pushed from the right in a box 320 wide, a
        // value of 0.25 leaves 0.75, so the layer is drawn 240 to the right; at 1 it is in place.
        const double rest = 1 - layer.presentationValue("transition");
        if (animation->transitionType() == "fade") {
            p.setOpacity(p.opacity() * (1 - rest));
            continue;
        }
        const std::string& from = animation->transitionSubtype();
        const double dx = from == "fromRight" ? box.width() : from == "fromLeft" ? -box.width() : 0;
        const double dy = from == "fromBottom" ? box.height() : from == "fromTop" ? -box.height() : 0;
        p.translate(dx * rest, dy * rest);
    }
}

void ViewPainter::paintShadow(QPainter& p, const ui::Layer& layer, const QRectF& box, double radius, bool seeThrough)
{
    // The shadow is blurred over shadowRadius on each side of its edge: nested outlines, each adding a little
    // more shade, from the widest (faintest) to the narrowest. A transparent box casts its shadow only where
    // the box does not cover it.
    const int steps = std::max(1, static_cast<int>(std::ceil(layer.shadowRadius * 2)));
    QColor shade = toQt(layer.shadowColor);
    // This replaces the shadow colour's own alpha. The outlines pile up, so where all of them
    // overlap the shade comes to at most half of shadowOpacity.
    shade.setAlphaF(float(std::min(1.0, layer.shadowOpacity * 0.5 / steps)));
    const QRectF cast = box.translated(layer.shadowOffset.width, layer.shadowOffset.height);
    const QPainterPath covered = rounded(box, radius);
    for (int i = 0; i < steps; ++i) {
        // Radius 4 gives 8 steps, growing the outline by 3.5, 2.5 and so on down to -3.5, evenly
        // about the shadow's edge. Radius 0 gives one step that grows by 0, a hard edge.
        const double grow = layer.shadowRadius * (1 - (2.0 * i + 1) / steps);
        QPainterPath ring = rounded(cast.adjusted(-grow, -grow, grow, grow), std::max(0.0, radius + grow));
        if (seeThrough) ring = ring.subtracted(covered);
        p.fillPath(ring, shade);
    }
}

void ViewPainter::paintLayerBox(QPainter& p, const ui::Layer& layer, const QRectF& box, const QColor& background)
{
    const double radius = layer.presentationValue("cornerRadius");
    // The shadow goes first so that the background covers its inner part. Under a background that
    // is not opaque it would show through, hence the cut-out.
    if (layer.shadowOpacity > 0) paintShadow(p, layer, box, radius, background.alpha() < 255);
    if (background.alpha() > 0) p.fillPath(rounded(box, radius), background);
    if (layer.contents) ContentPainter::drawImage(p, *layer.contents, {box.x(), box.y(), box.width(), box.height()},
                                                  ui::ContentMode::ScaleToFill);
}

void ViewPainter::paintShape(QPainter& p, const ui::Layer& layer)
{
    const auto* shape = dynamic_cast<const ui::ShapeLayer*>(&layer);
    if (!shape) return;
    const double start = shape->presentationValue("strokeStart"), end = shape->presentationValue("strokeEnd");
    QPen pen(toQt(shape->strokeColor), shape->presentationValue("lineWidth"));
    pen.setCapStyle(shape->roundLineCap ? Qt::RoundCap : Qt::FlatCap);
    if (shape->arc) {
        const auto& a = *shape->arc;
        const QRectF box(a.center.x - a.radius, a.center.y - a.radius, 2 * a.radius, 2 * a.radius);
        // The sweep's sign must agree with the direction. Clockwise from 3π/2 to π/2 gives -π, and
        // a full turn added makes it π.
        double sweep = a.endAngle - a.startAngle;
        if (!a.clockwise && sweep > 0) sweep -= 2 * M_PI;
        if (a.clockwise && sweep < 0) sweep += 2 * M_PI;
        // Qt angles run counter-clockwise in 1/16 degrees; the kit's run clockwise in radians.
        auto deg16 = [](double rad) { return static_cast<int>(std::lround(-rad * 180 / M_PI * 16)); };
        // The fill is the full circle, whatever the arc's sweep.
        if (!shape->fillColor.isClear()) {
            p.setPen(Qt::NoPen);
            p.setBrush(toQt(shape->fillColor));
            p.drawEllipse(box);
        }
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // strokeStart and strokeEnd are fractions of the sweep. From -π/2 over a full turn, 0 to
        // 0.25 gives a start of 1440 and a span of -1440: a quarter clockwise from the top.
        if (end > start) p.drawArc(box, deg16(a.startAngle + sweep * start), deg16(sweep * (end - start)));
    } else if (shape->rectPath) {
        const QRectF r = toQt(*shape->rectPath);
        p.fillPath(rounded(r, shape->cornerRadius), toQt(shape->fillColor));
        p.strokePath(rounded(r, shape->cornerRadius), pen);
    }
}

void ViewPainter::paintSublayers(QPainter& p, const ui::Layer& layer)
{
    for (const auto& sub : layer.sublayers()) {
        if (sub->hidden) continue;
        p.save();
        p.setOpacity(p.opacity() * sub->presentationValue("opacity"));
        const QRectF box = toQt(sub->frame);
        applyTransform(p, sub->transform, anchorOf(*sub, box));
        paintLayerBox(p, *sub, box, toQt(sub->backgroundColor));
        // The frame is in the parent's coordinates, and so are the box and the anchor above. From
        // here on the origin is the sublayer's corner, which its shape and its own sublayers are
        // placed from.
        p.translate(box.topLeft());
        paintShape(p, *sub);
        paintSublayers(p, *sub);
        p.restore();
    }
}

void ViewPainter::paint(QPainter& p, const ui::View& v)
{
    const auto& animator = ui::ViewAnimator::shared();
    // A layer animation of the opacity scales what the view animation shows.
    const double modelOpacity = v.layer().opacity;
    // With a model opacity of 0.8 and a layer showing 0.4 the factor is 0.5, so an animator alpha
    // of 0.8 becomes 0.4; multiplying by 0.4 directly would count the 0.8 twice. A model opacity
    // of 0 would divide by zero, so the factor is then 1.
    const double layerFactor = modelOpacity > 0 ? v.layer().presentationValue("opacity") / modelOpacity : 1;
    const double alpha = animator.presentationAlpha(v) * layerFactor;
    // Leaving here skips the subviews too, since their opacity is multiplied by this one.
    if (v.isHidden() || alpha < 0.01) return;
    const ui::Rect frame = animator.presentationFrame(v);
    const ui::Layer& layer = v.layer();
    p.save();
    p.setOpacity(p.opacity() * std::min(1.0, alpha));
    p.translate(frame.minX(), frame.minY());
    const QRectF local(0, 0, frame.width(), frame.height());
    applyTransform(p, animator.presentationTransform(v), anchorOf(layer, local));
    applyTransition(p, layer, local);
    // Asked after the transform and the transition are on the painter, because the extent is given
    // in the view's local coordinates.
    const bool extentMet = PaintArea::meets(p, paintedExtent(layer, local));
    // Only a view that clips can be left out with all its subviews. Without clipping they may
    // reach outside its box, so such a view skips just its own box and goes on.
    if ((v.clipsToBounds() || layer.masksToBounds) && !extentMet) {
        p.restore();
        return;
    }
    if (layer.circularMaskScale) {
        // The diameter follows the shorter side: 100 by 60 at a scale of 0.5 gives a circle 30
        // wide. Being set before the box is painted, the mask cuts the shadow and background as
        // well.
        const double d = std::min(local.width(), local.height()) * layer.presentationValue("mask.scale");
        QPainterPath circle;
        circle.addEllipse(local.center(), d / 2, d / 2);
        p.setClipPath(circle, Qt::IntersectClip);
    }
    if (extentMet) paintLayerBox(p, layer, local, toQt(animator.presentationBackground(v)));
    // The border lies outside the view's own clip but inside its ancestors' (a field scrolled out of a list).
    const bool outerClipping = p.hasClipping();
    // Taken after the circular mask, which therefore still holds for the border, and before the
    // view's own clip, which must not.
    const QPainterPath outerClip = outerClipping ? p.clipPath() : QPainterPath();
    // Set after the box is painted, since this clip would cut off the shadow outside it.
    if (v.clipsToBounds() || layer.masksToBounds)
        p.setClipPath(rounded(local, layer.cornerRadius), Qt::IntersectClip);
    ContentPainter::paint(p, v);
    paintSublayers(p, layer);
    ContentPainter::paintOverSublayers(p, v);
    p.save();
    // The bounds' origin scrolls the subviews only: with an origin y of 50, a child at 60 appears
    // at 10. The inner save and restore take the shift back before the border is drawn and the
    // outer clip is set again.
    p.translate(-v.bounds().origin.x, -v.bounds().origin.y);
    for (const auto& child : v.subviews()) paint(p, *child);
    p.restore();
    if (layer.borderWidth > 0) {
        // The saved path is in local coordinates and fits because the transform is the same as
        // when it was read. With no outer clip, clipping is switched off, as an empty path would
        // hide the border.
        if (outerClipping)
            p.setClipPath(outerClip);
        else
            p.setClipping(false);
        p.setPen(QPen(toQt(layer.borderColor), layer.borderWidth));
        p.setBrush(Qt::NoBrush);
        // Half the width inwards keeps the stroke inside the box: a border 2 wide covers 0 to 2
        // from the edge.
        const double inset = layer.borderWidth / 2;
        p.drawPath(rounded(local.adjusted(inset, inset, -inset, -inset), layer.cornerRadius));
    }
    p.restore();
}

void ViewPainter::paintScreen(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (ui::Window* w : ui::Application::shared().windows()) paint(p, *w);
    // Leaving views come after the windows and so are drawn over them.
    for (ui::View* leaving : ui::Application::shared().leavingViews()) paint(p, *leaving);
}

QImage ViewPainter::render(double scale)
{
    const ui::Size s = ui::Device::current().screenSize();
    // Fractions of a pixel are cut off: 375 points at a scale of 2.5 give 937 pixels.
    QImage image(static_cast<int>(s.width * scale), static_cast<int>(s.height * scale), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.scale(scale, scale);
    const PaintArea::Scope whole(image.rect()); // all of it, even when asked for during a partial repaint
    paintScreen(p);
    return image;
}

} // namespace qthost
