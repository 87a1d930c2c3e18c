/*
 * Turns painting into a list of entries: QPainter drives an engine that boils the painter's state
 * down to one digest and adds an entry for a drawing call. updateState() has to run before the
 * drawing it applies to, as it refreshes the transform, the pen and the state digest. The draw
 * methods work out their bounds and a digest of their operands and pass both to note(), which maps
 * the bounds to device pixels and mixes the state in. Each kind of drawing starts its digest with
 * a number of its own, so that equal operands of different calls stay apart.
 */
#include "host/qt/PaintOpRecorder.h"

#include "host/qt/PaintDigest.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cstring>

namespace qthost {

namespace {

// Notes the operations; draws nothing. Every feature is claimed, so the painter hands each operation over
// untransformed, with the whole state, and never falls back to an emulation of its own.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintOp> ops;

    // Resets the state to fixed starting values, so that the same painting gives the same digests
    // each time. The list is left alone: entries of several paintings add up until take().
    bool begin(QPaintDevice* device) override
    {
        deviceArea_ = QRect(0, 0, device->width(), device->height());
        state_ = clip_ = PaintDigest().value();
        clipEnabled_ = false;
        pen_ = QPen();
        transform_ = QTransform();
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override
    {
        const auto dirty = s.state();
        // The transform and the pen are kept as values besides the digest, because note() and
        // stroked() calculate with them.
        if (dirty & DirtyTransform) transform_ = s.transform();
        if (dirty & DirtyPen) pen_ = s.pen();
        // The clip is kept as the digest of its steps (each with the transform it was given under).
        if (dirty & (DirtyClipPath | DirtyClipRegion)) {
            PaintDigest step;
            step.add(static_cast<int>(s.clipOperation())).add(s.transform());
            if (dirty & DirtyClipPath) step.add(s.clipPath());
            if (dirty & DirtyClipRegion)
                for (const QRect& r : s.clipRegion()) step.add(r);
            // Replacing or removing the clip forgets the steps before it; any other step is
            // chained onto them, so their order counts.
            const bool fresh = s.clipOperation() == Qt::ReplaceClip || s.clipOperation() == Qt::NoClip;
            clip_ = (fresh ? step : PaintDigest().add(clip_).add(step.value())).value();
        }
        if (dirty & DirtyClipEnabled) clipEnabled_ = s.isClipEnabled();
        // Digested whole at each update, whichever part changed, so that apart from the clip's
        // steps the result depends on the present state and not on the order in which it was set.
        PaintDigest d;
        d.add(transform_).add(pen_).add(s.brush()).add(s.brushOrigin()).add(s.opacity());
        d.add(static_cast<int>(s.compositionMode())).add(static_cast<int>(s.renderHints()));
        d.add(static_cast<int>(s.backgroundMode())).add(s.backgroundBrush());
        d.add(clipEnabled_).add(clip_);
        state_ = d.value();
    }

    void drawPath(const QPainterPath& path) override { note(stroked(path.boundingRect()), PaintDigest().add(1).add(path)); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        PaintDigest d;
        d.add(2).add(static_cast<int>(mode));
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) {
            polygon << points[i];
            d.add(points[i]);
        }
        note(stroked(polygon.boundingRect()), d);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        // No pen takes part in drawing a picture, so the target rectangle serves as the bounds
        // unwidened.
        note(r, PaintDigest().add(3).add(r).add(sr).add(pm.cacheKey()));
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        note(r, PaintDigest().add(4).add(r).add(sr).add(image.cacheKey()).add(static_cast<int>(flags)));
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override
    {
        note(r, PaintDigest().add(5).add(r).add(offset).add(pm.cacheKey()));
    }

    // An operation the painter does not know, given by its bounds and a digest of what decides its pixels.
    void noteOwn(const QRectF& bounds, std::uint64_t digest)
    {
        // QPainter hands changed state over only ahead of its own drawing calls. None happens
        // here, so pending changes are fetched by hand; otherwise the entry would carry the former
        // transform and state digest.
        syncState();
        note(bounds, PaintDigest().add(7).add(digest));
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Glyphs may reach past the advance and the line (italics, accents): a margin of the line's height.
        const double height = item.ascent() + item.descent();
        // With y 100, ascent 12 and descent 4 the height is 16: the line spans 88 to 104 and the
        // box 80 to 112.
        const QRectF box(at.x() - height, at.y() - item.ascent() - height / 2, item.width() + 2 * height, height * 2);
        PaintDigest d;
        d.add(6).add(at).add(item.width()).add(item.text()).add(item.font().key()).add(static_cast<int>(item.renderFlags()));
        note(box, d);
    }

private:
    // The bounds widened by the pen (a mitred corner reaches past half its width).
    QRectF stroked(const QRectF& bounds) const
    {
        if (pen_.style() == Qt::NoPen) return bounds;
        // A pen of width 3 with a miter limit of 2 widens the bounds by 6 on each side; widths
        // under 1 count as 1.
        const double width = pen_.isCosmetic() ? 0 : std::max(1.0, pen_.widthF()) * std::max(2.0, pen_.miterLimit());
        return bounds.adjusted(-width, -width, width, width);
    }

    void note(const QRectF& bounds, PaintDigest digest)
    {
        // Two device pixels around for smoothing and a cosmetic pen.
        const QRect area = transform_.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2) & deviceArea_;
        // What falls wholly off the device leaves no entry, so a change there does not make two
        // frames differ.
        if (area.isEmpty()) return;
        ops.push_back({area, digest.add(state_).value()});
    }

    QRect deviceArea_;
    QTransform transform_;
    QPen pen_;
    std::uint64_t state_ = 0;
    std::uint64_t clip_ = 0;
    bool clipEnabled_ = false;
};

} // namespace

// Only a reference to the device is kept and metric() asks it each time, so it must outlive the
// recorder.
PaintOpRecorder::PaintOpRecorder(const QPaintDevice& like) : like_(like), engine_(std::make_unique<RecordingEngine>()) {}

// Defined here because the header merely declares QPaintEngine, and the unique_ptr needs the
// complete type to delete it.
PaintOpRecorder::~PaintOpRecorder() = default;

QPaintEngine* PaintOpRecorder::paintEngine() const { return engine_.get(); }

// False means that nothing was noted, as the painter is inactive or paints on another kind of
// device; the drawing is then still up to the caller.
bool PaintOpRecorder::note(QPainter& p, const QRectF& bounds, std::uint64_t digest)
{
    auto* recorder = dynamic_cast<PaintOpRecorder*>(p.device());
    if (!recorder || !p.isActive()) return false;
    static_cast<RecordingEngine&>(*recorder->engine_).noteOwn(bounds, digest);
    return true;
}

std::vector<PaintOp> PaintOpRecorder::take() { return std::exchange(static_cast<RecordingEngine&>(*engine_).ops, {}); }

int PaintOpRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth: return like_.width();
    case PdmHeight: return like_.height();
    case PdmWidthMM: return like_.widthMM();
    case PdmHeightMM: return like_.heightMM();
    case PdmNumColors: return like_.colorCount();
    case PdmDepth: return like_.depth();
    case PdmDpiX: return like_.logicalDpiX();
    case PdmDpiY: return like_.logicalDpiY();
    case PdmPhysicalDpiX: return like_.physicalDpiX();
    case PdmPhysicalDpiY: return like_.physicalDpiY();
    case PdmDevicePixelRatio: return static_cast<int>(like_.devicePixelRatio());
    // The plain ratio above cuts 1.5 down to 1; multiplied by Qt's scale first, the fraction
    // survives in the integer.
    case PdmDevicePixelRatioScaled: return static_cast<int>(like_.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}

} // namespace qthost
