/*
 * Supplies the hub's pictures, the current screen width and a half-transparent grey; the picture
 * returned comes from ui::Image::named, not from the cache call.
 */
#include "practice/HubViews.h"

#include "core/ScreenHelpers.h"
#include "core/transfer/EVImageCache.h"
#include "platform/ui/Device.h"

ui::Image HubViews::picture(const std::string& name)
{
    EVImageCache::sharedImageCache()->imageNamed(name, true);
    return ui::Image::named(name);
}

double HubViews::screenWidth() { return ui::Device::current().screenSize().width; }

ui::Color HubViews::lineGrey() { return ui::Color::rgb(197, 197, 197, 0.5); }
