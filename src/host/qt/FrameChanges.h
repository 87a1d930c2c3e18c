#pragma once

#include "host/qt/PaintOpRecorder.h"

#include <QRegion>

#include <optional>

#include <vector>

namespace qthost {

// What changed on the screen between the frame shown and the next one, from their drawing operations: the
// areas of the operations that only one of the two frames has. Where the operations both frames share come in
// another order (a view brought to the front), or before any frame was shown, the whole screen changed.
class FrameChanges {
public:
    // The area to paint again for the frame `next` (empty: it looks like the frame shown), which becomes the
    // frame shown; `whole` is the screen's area.
    QRegion next(std::vector<PaintOp> next, const QRect& whole);
    // Forgets the frame shown (the next one is painted whole).
    void forget() { shown_.reset(); }

private:
    std::optional<std::vector<PaintOp>> shown_;
};

} // namespace qthost
