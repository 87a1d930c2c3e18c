#pragma once

#include "platform/ui/View.h"

#include <QPainter>
#include <QTextLayout>

namespace ui {
class Button;
class ImageView;
class Label;
}

namespace qthost {

// Paints what a view of a known kind shows inside its bounds: text, pictures and the parts of controls.
class ContentPainter {
public:
    static void paint(QPainter& p, const ui::View& view);
    static void drawImage(QPainter& p, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode);

private:
    static void drawResizable(QPainter& p, const QImage& img, const ui::EdgeInsets& caps, const QRectF& target);
    static void label(QPainter& p, const ui::Label& label, const ui::Rect& box);
    static void layoutText(QPainter& p, const QString& text, const QList<QTextLayout::FormatRange>& formats,
                           const ui::Label& label, double lineSpacing, const QRectF& box);
    static void button(QPainter& p, const ui::Button& button);
    static void controls(QPainter& p, const ui::View& view);
    static void indicators(QPainter& p, const ui::View& view);
};

} // namespace qthost
