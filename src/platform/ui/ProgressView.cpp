/*
 * Keeps a bar's progress within 0..1, so 1.4 is stored as 1.
 */
#include "platform/ui/ProgressView.h"

#include <algorithm>

namespace ui {

ProgressView::ProgressView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void ProgressView::setProgress(double progress, bool) { progress_ = std::clamp(progress, 0.0, 1.0); }

} // namespace ui
