#pragma once

#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPainter>

namespace qthost {

// Paints a view tree as it looks now: presentation values of running animations, backgrounds, shadows,
// corner radii, borders, layer contents and shape sublayers, then the view's content and its subviews.
class ViewPainter {
public:
    // Paints every window of the application, lowest first, in points.
    static void paintScreen(QPainter& p);
    static void paint(QPainter& p, const ui::View& view);
    // The whole screen at `scale` pixels per point.
    static QImage render(double scale);

private:
    static void paintLayerBox(QPainter& p, const ui::Layer& layer, const QRectF& box, const QColor& background);
    static void paintShadow(QPainter& p, const ui::Layer& layer, const QRectF& box, double radius, bool seeThrough);
    static void paintSublayers(QPainter& p, const ui::Layer& layer);
    static void paintShape(QPainter& p, const ui::Layer& layer);
    static void applyTransform(QPainter& p, const ui::AffineTransform& t, const QPointF& centre);
    // A running push or fade transition of the layer: moves or fades its contents in.
    static void applyTransition(QPainter& p, const ui::Layer& layer, const QRectF& box);
};

} // namespace qthost
