/*
 * Lays a cover over a host view, or over the topmost window when none is given; with neither, the
 * cover is returned unattached.
 */
#include "platform/ui/TouchCover.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace ui {

std::shared_ptr<TouchCover> TouchCover::cover(View* host)
{
    if (!host) host = Application::shared().topmostWindow();
    auto cover = std::shared_ptr<TouchCover>(new TouchCover(host ? host->bounds() : Rect{}));
    if (host) host->addSubview(cover);
    return cover;
}

} // namespace ui
