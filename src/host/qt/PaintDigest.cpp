/*
 * Breaks Qt's painting types down into plain numbers for the header's templated add(), since the
 * raw bytes of a type with shared data would tell where the data lies and not what it is. The
 * overloads build on one another: a pen adds its brush, a brush its colour, transform and
 * gradient, and a text format whichever of these its properties hold. The mixing depends on order,
 * so the sequence of the calls is part of the digest.
 */
#include "host/qt/PaintDigest.h"

#include <QFont>
#include <QGradient>
#include <QImage>
#include <QVariant>

namespace qthost {

PaintDigest& PaintDigest::add(const QString& text)
{
    // The length goes in first so that neighbouring strings do not run together: "ab" then "c"
    // differs from "a" then "bc".
    add(text.size());
    const QChar* c = text.constData();
    qsizetype i = 0;
    // Four UTF-16 units fill one 64-bit word: a text of 6 units gives one word and then two single
    // units.
    for (; i + 4 <= text.size(); i += 4) {
        std::uint64_t word;
        std::memcpy(&word, c + i, 8);
        mix(word);
    }
    for (; i < text.size(); ++i) add(c[i].unicode());
    return *this;
}

PaintDigest& PaintDigest::add(const QTransform& t)
{
    for (double m : {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()}) add(m);
    return *this;
}

PaintDigest& PaintDigest::add(const QPainterPath& path)
{
    add(path.elementCount()).add(static_cast<int>(path.fillRule()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        add(e.x).add(e.y).add(static_cast<int>(e.type));
    }
    return *this;
}

PaintDigest& PaintDigest::add(const QBrush& brush)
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
    // The picture counts by its cache key, which is cheap to get; an equal picture built anew
    // therefore counts as different.
    if (brush.style() == Qt::TexturePattern) add(brush.textureImage().cacheKey());
    return *this;
}

PaintDigest& PaintDigest::add(const QPen& pen)
{
    add(pen.brush()).add(pen.widthF()).add(static_cast<int>(pen.style())).add(static_cast<int>(pen.capStyle()));
    add(static_cast<int>(pen.joinStyle())).add(pen.miterLimit()).add(pen.isCosmetic()).add(pen.dashOffset());
    for (double dash : pen.dashPattern()) add(dash);
    return *this;
}

bool PaintDigest::addFormat(const QTextFormat& format)
{
    add(format.type()).add(format.objectIndex());
    const auto properties = format.properties();
    add(properties.size());
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        const QVariant& v = it.value();
        // The type goes in before the value, which keeps true and the integer 1 apart although
        // both are read as 1 below.
        add(it.key()).add(v.typeId());
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: add(v.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: add(v.toDouble()); break;
        case QMetaType::QString: add(v.toString()); break;
        case QMetaType::QStringList:
            for (const QString& s : v.toStringList()) add(s);
            break;
        case QMetaType::QColor: add(v.value<QColor>()); break;
        case QMetaType::QBrush: add(v.value<QBrush>()); break;
        case QMetaType::QPen: add(v.value<QPen>()); break;
        case QMetaType::QFont: add(v.value<QFont>().key()); break;
        default: return false;
        }
    }
    return true;
}

} // namespace qthost
