/*
 * Compares two frames as multisets of drawing operations and then by order. Operations without a
 * partner in the other frame add their areas to the changed region; the partnered ones must come
 * in the same sequence, or the whole screen is returned. Each call stores its frame as the base
 * for the next.
 */
#include "host/qt/FrameChanges.h"

#include <unordered_map>

namespace qthost {

namespace {

// Equal operations must hash alike; unequal ones may collide, as the map then compares them in
// full.
struct OpKey {
    std::size_t operator()(const PaintOp& op) const
    {
        return static_cast<std::size_t>(op.digest ^ (static_cast<std::uint64_t>(op.area.x()) << 32) ^
                                        (static_cast<std::uint64_t>(op.area.y()) << 16) ^
                                        static_cast<std::uint64_t>(op.area.width() * 31 + op.area.height()));
    }
};
using OpCounts = std::unordered_map<PaintOp, int, OpKey>;

OpCounts countOf(const std::vector<PaintOp>& ops)
{
    OpCounts counts;
    for (const PaintOp& op : ops) ++counts[op];
    return counts;
}

// The operations of `ops` that the other frame has as well (as many of each as both have), in order; the
// areas of the others are added to `changed`.
std::vector<const PaintOp*> shared(const std::vector<PaintOp>& ops, const OpCounts& own, const OpCounts& other,
                                   QRegion& changed)
{
    OpCounts left;
    // With three equal operations before and two after, both frames keep two, and the third adds
    // its area.
    for (const auto& [op, count] : own) {
        const auto found = other.find(op);
        left[op] = found == other.end() ? 0 : std::min(count, found->second);
    }
    std::vector<const PaintOp*> kept;
    for (const PaintOp& op : ops) {
        int& budget = left[op];
        if (budget > 0) {
            --budget;
            kept.push_back(&op);
        } else {
            changed += op.area;
        }
    }
    return kept;
}

} // namespace

QRegion FrameChanges::next(std::vector<PaintOp> next, const QRect& whole)
{
    if (!shown_) {
        shown_ = std::move(next);
        return whole;
    }
    const OpCounts before = countOf(*shown_), after = countOf(next);
    QRegion changed;
    const auto keptBefore = shared(*shown_, before, after, changed);
    const auto keptAfter = shared(next, after, before, changed);
    bool sameOrder = keptBefore.size() == keptAfter.size();
    for (std::size_t i = 0; sameOrder && i < keptBefore.size(); ++i) sameOrder = *keptBefore[i] == *keptAfter[i];
    // The order must be compared before this move, which frees the operations that `keptBefore`
    // points to.
    shown_ = std::move(next);
    return sameOrder ? changed : QRegion(whole);
}

} // namespace qthost
