#include "host/qt/PaintOpRecorder.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>

#include <algorithm>
#include <cstring>

namespace qthost {

namespace {

// FNV-1a over the bytes of plain values: the digest of one operation and of the painter's state.
class Digest {
public:
    template <class T>
    Digest& add(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) value_ = (value_ ^ b) * 0x100000001b3ULL;
        return *this;
    }
    Digest& add(const QString& text)
    {
        add(text.size());
        for (const QChar c : text) add(c.unicode());
        return *this;
    }
    Digest& add(const QTransform& t)
    {
        for (double m : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) add(m);
        return *this;
    }
    Digest& add(const QColor& c) { return add(c.rgba64()); }
    Digest& add(const QPainterPath& path)
    {
        add(path.elementCount()).add(static_cast<int>(path.fillRule()));
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            add(e.x).add(e.y).add(static_cast<int>(e.type));
        }
        return *this;
    }
    Digest& add(const QBrush& brush)
    {
        add(static_cast<int>(brush.style())).add(brush.color()).add(brush.transform());
        if (const QGradient* g = brush.gradient()) {
            add(static_cast<int>(g->type())).add(static_cast<int>(g->spread()));
            for (const auto& [at, color] : g->stops()) add(at).add(color);
            if (g->type() == QGradient::LinearGradient) {
                const auto* linear = static_cast<const QLinearGradient*>(g);
                add(linear->start()).add(linear->finalStop());
            }
        }
        if (brush.style() == Qt::TexturePattern) add(brush.textureImage().cacheKey());
        return *this;
    }
    Digest& add(const QPen& pen)
    {
        add(pen.brush()).add(pen.widthF()).add(static_cast<int>(pen.style())).add(static_cast<int>(pen.capStyle()));
        add(static_cast<int>(pen.joinStyle())).add(pen.miterLimit()).add(pen.isCosmetic()).add(pen.dashOffset());
        for (double dash : pen.dashPattern()) add(dash);
        return *this;
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// Notes the operations; draws nothing. Every feature is claimed, so the painter hands each operation over
// untransformed, with the whole state, and never falls back to an emulation of its own.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    std::vector<PaintOp> ops;

    bool begin(QPaintDevice* device) override
    {
        deviceArea_ = QRect(0, 0, device->width(), device->height());
        state_ = clip_ = Digest().value();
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
        if (dirty & DirtyTransform) transform_ = s.transform();
        if (dirty & DirtyPen) pen_ = s.pen();
        // The clip is kept as the digest of its steps (each with the transform it was given under).
        if (dirty & (DirtyClipPath | DirtyClipRegion)) {
            Digest step;
            step.add(static_cast<int>(s.clipOperation())).add(s.transform());
            if (dirty & DirtyClipPath) step.add(s.clipPath());
            if (dirty & DirtyClipRegion)
                for (const QRect& r : s.clipRegion()) step.add(r);
            const bool fresh = s.clipOperation() == Qt::ReplaceClip || s.clipOperation() == Qt::NoClip;
            clip_ = (fresh ? step : Digest().add(clip_).add(step.value())).value();
        }
        if (dirty & DirtyClipEnabled) clipEnabled_ = s.isClipEnabled();
        Digest d;
        d.add(transform_).add(pen_).add(s.brush()).add(s.brushOrigin()).add(s.opacity());
        d.add(static_cast<int>(s.compositionMode())).add(static_cast<int>(s.renderHints()));
        d.add(static_cast<int>(s.backgroundMode())).add(s.backgroundBrush());
        d.add(clipEnabled_).add(clip_);
        state_ = d.value();
    }

    void drawPath(const QPainterPath& path) override { note(stroked(path.boundingRect()), Digest().add(1).add(path)); }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Digest d;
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
        note(r, Digest().add(3).add(r).add(sr).add(pm.cacheKey()));
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        note(r, Digest().add(4).add(r).add(sr).add(image.cacheKey()).add(static_cast<int>(flags)));
    }

    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& offset) override
    {
        note(r, Digest().add(5).add(r).add(offset).add(pm.cacheKey()));
    }

    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // Glyphs may reach past the advance and the line (italics, accents): a margin of the line's height.
        const double height = item.ascent() + item.descent();
        const QRectF box(at.x() - height, at.y() - item.ascent() - height / 2, item.width() + 2 * height, height * 2);
        Digest d;
        d.add(6).add(at).add(item.width()).add(item.text()).add(item.font().key()).add(static_cast<int>(item.renderFlags()));
        note(box, d);
    }

private:
    // The bounds widened by the pen (a mitred corner reaches past half its width).
    QRectF stroked(const QRectF& bounds) const
    {
        if (pen_.style() == Qt::NoPen) return bounds;
        const double width = pen_.isCosmetic() ? 0 : std::max(1.0, pen_.widthF()) * std::max(2.0, pen_.miterLimit());
        return bounds.adjusted(-width, -width, width, width);
    }

    void note(const QRectF& bounds, Digest digest)
    {
        // Two device pixels around for smoothing and a cosmetic pen.
        const QRect area = transform_.mapRect(bounds).toAlignedRect().adjusted(-2, -2, 2, 2) & deviceArea_;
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

PaintOpRecorder::PaintOpRecorder(const QPaintDevice& like) : like_(like), engine_(std::make_unique<RecordingEngine>()) {}

PaintOpRecorder::~PaintOpRecorder() = default;

QPaintEngine* PaintOpRecorder::paintEngine() const { return engine_.get(); }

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
    case PdmDevicePixelRatioScaled: return static_cast<int>(like_.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
}

} // namespace qthost
