#pragma once

#include "platform/ui/View.h"

#include <QPainter>
#include <QTextLayout>
#include <memory>

namespace ui {
class ActivityIndicatorView;
class Button;
class CameraPreviewView;
class ImageView;
class MovieView;
class Label;
class NavigationBar;
class PickerView;
class SegmentedControl;
}

namespace qthost {

class TextBlock;

// Paints what a view of a known kind shows inside its bounds: text, pictures and the parts of controls.
class ContentPainter {
public:
    // What lies under the view's sublayers: text, pictures, control parts, a button's background picture.
    static void paint(QPainter& p, const ui::View& view);
    // What the platform shows above the view's sublayers: a button's picture and title.
    static void paintOverSublayers(QPainter& p, const ui::View& view);
    // `darken`: as a pressed custom button shows it.
    static void drawImage(QPainter& p, const ui::Image& image, const ui::Rect& box, ui::ContentMode mode,
                          bool darken = false);

private:
    static void drawResizable(QPainter& p, const QImage& img, double scale, const ui::EdgeInsets& caps,
                              const QRectF& target);
    static void label(QPainter& p, const ui::Label& label, const ui::Rect& box);
    static void cameraPreview(QPainter& p, const ui::CameraPreviewView& preview);
    static void movie(QPainter& p, const ui::MovieView& view);
    // The label's text laid out for `box` (its runs, fonts and colours).
    static std::shared_ptr<const TextBlock> labelBlock(const ui::Label& label, const QRectF& box);
    static void button(QPainter& p, const ui::Button& button);
    static void controls(QPainter& p, const ui::View& view);
    static void indicators(QPainter& p, const ui::View& view);
    static void segments(QPainter& p, const ui::SegmentedControl& seg, const QRectF& r);
    static void wheel(QPainter& p, const ui::PickerView& picker, const QRectF& r);
    static void backChevron(QPainter& p, const ui::NavigationBar& bar);
    // The grey band with hairlines that marks a picker's chosen row.
    static void selectionBand(QPainter& p, const QRectF& band);
    static void spinner(QPainter& p, const ui::ActivityIndicatorView& spin, const QRectF& r);
};

} // namespace qthost
