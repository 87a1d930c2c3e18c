/*
 * Fills a kit load view with Chinese titles worded by the view's style. The style is read once, at
 * the call, so a view must already have its final style when it is passed in.
 */
#include "core/LoadViewTexts.h"

#include "core/AppClock.h"
#include "platform/ui/evkit/EVTableExtendLoadView.h"

#include <array>
#include <string>
#include <utility>

void LoadViewTexts::apply(EVTableExtendLoadView& view)
{
    using V = EVTableExtendLoadView;
    const bool footer = view.style() == V::kStyleFooter;
    const std::array<std::pair<int, std::string>, 3> titles{{
        {V::kStatePulling, footer ? "松开即可加载新一页..." : "松开即可刷新..."},
        {V::kStateNormal, footer ? "上拉加载新一页..." : "下拉刷新..."},
        {V::kStateLoading, "正在加载..."},
    }};
    for (const auto& [state, title] : titles) view.setTitle(title, state);
    view.setLastUpdateDate(AppClock::now());
}
