#include "platform/ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(Rect frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped) setHidden(true);
}

} // namespace ui
