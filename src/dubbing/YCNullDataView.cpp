/*
 * Replaces the event that a refresh tap raises with the tablet's.
 */
#include "dubbing/YCNullDataView.h"

#include "dubbing/YCRouterEvents.h"

void YCNullDataView::refreshAction() { routerEvent(kRouterEventNullRefreshiPad, {}); }
