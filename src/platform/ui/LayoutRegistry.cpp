/*
 * Maps layout names to builder functions in one shared registry and runs a builder for the
 * controller that asks.
 */
#include "platform/ui/LayoutRegistry.h"

#include "platform/ui/Device.h"

namespace ui {

LayoutRegistry& LayoutRegistry::shared()
{
    static LayoutRegistry registry;
    return registry;
}

void LayoutRegistry::add(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

std::shared_ptr<View> LayoutRegistry::build(const std::string& name, ViewController& owner) const
{
    auto it = builders_.find(name);
    // An empty name builds nothing, even if a builder was added under it.
    if (name.empty() || it == builders_.end()) return nullptr;
    return it->second(owner);
}

std::string LayoutRegistry::variant(const std::string& base, const std::string& tabletSuffix,
                                    const std::string& tallPhoneSuffix, const std::string& otherPhoneSuffix)
{
    const Device& d = Device::current();
    // Tablets are settled first, so the exact 320 by 568 match below only sorts phones.
    if (d.isTablet()) return base + tabletSuffix;
    const bool tall = d.screenSize() == Size{320, 568};
    return base + (tall ? tallPhoneSuffix : otherPhoneSuffix);
}

} // namespace ui
