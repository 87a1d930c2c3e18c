#pragma once

#include "dubbing/YCNullView.h"

// The tablet lists' empty-list view: the phone's contents, built in code; its refresh raises the tablet's own
// event "kRouterEventConfirmNullEventNameRefreshiPad".
class YCNullDataView : public YCNullView {
public:
    using YCNullView::YCNullView;

    void refreshAction() override;
};
