#pragma once

#include "platform/foundation/Date.h"

#include <optional>
#include <string>

class EVTableExtendLoadView;

// What the pull-to-load view asks its owner. Every operation is optional: an answer of nullopt stands for
// an owner that does not supply it.
class EVTableExtendLoadViewDelegate {
public:
    virtual ~EVTableExtendLoadViewDelegate() = default;
    // The user let go beyond the threshold: start loading and call tableExtendLoadViewDidFinishedLoading later.
    virtual void tableExtendLoadViewDidDragToLoad(EVTableExtendLoadView&) {}
    // Whether a load is running; while it is, no new load starts and scrolling changes no state.
    virtual bool tableExtendLoadViewIsLoading(EVTableExtendLoadView&) { return false; }
    virtual std::optional<fnd::Date> tableExtendLoadViewUpdateDate(EVTableExtendLoadView&) { return std::nullopt; }
    virtual std::optional<std::string> tableExtendLoadViewTitleForState(EVTableExtendLoadView&, int) { return std::nullopt; }
    virtual std::optional<std::string> tableExtendLoadViewDetailForState(EVTableExtendLoadView&, int) { return std::nullopt; }
};
