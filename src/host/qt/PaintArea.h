#pragma once

#include <QPainter>
#include <QRectF>
#include <QRegion>

namespace qthost {

// The part of the device a paint pass fills in (the window system's clip of a partial repaint), so that
// painting can leave out what lies wholly outside it: the clip would throw it away anyway. While no pass has
// set one, everything is painted (a frame's listing, a rendered picture).
class PaintArea {
public:
    // Sets the area for the life of the scope, in the painter's device pixels.
    class Scope {
    public:
        explicit Scope(const QRegion& area);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        const QRegion area_;
        const QRegion* outer_;
    };

    // Whether anything drawn inside `box` (in the painter's current coordinates) can reach the area: a pixel of
    // smoothing around it is counted in.
    static bool meets(const QPainter& p, const QRectF& box);

private:
    static const QRegion* current_;
};

} // namespace qthost
