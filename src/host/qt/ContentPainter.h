#pragma once

#include "platform/ui/View.h"

#include <QPainter>
#include <QTextLayout>

namespace ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class SegmentedControl;
}

namespace qthost {

// Paints what a view of a known kind shows inside its bounds: text, pictures and the parts of controls.
class ContentPainter {
public:
    // What lies under the view's sublayers: text, pictures, control parts, a button's background picture.
    static void paint(QPainter& p, const ui::View& view);
    // What the platform shows above the view's sublayers: a button's picture and title.
    static void paintOverSublayers(QPainter& p, const ui::View& view);
    static void drawImage(QPainter& p, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode);

private:
    static void drawResizable(QPainter& p, const QImage& img, double scale, const ui::EdgeInsets& caps,
                              const QRectF& target);
    static void label(QPainter& p, const ui::Label& label, const ui::Rect& box);
    static void layoutText(QPainter& p, const QString& text, const QList<QTextLayout::FormatRange>& formats,
                           const ui::Label& label, double lineSpacing, const QRectF& box);
    static void button(QPainter& p, const ui::Button& button);
    static void controls(QPainter& p, const ui::View& view);
    static void indicators(QPainter& p, const ui::View& view);
    static void segments(QPainter& p, const ui::SegmentedControl& seg, const QRectF& r);
    static void spinner(QPainter& p, const ui::ActivityIndicatorView& spin, const QRectF& r);
};

} // namespace qthost
