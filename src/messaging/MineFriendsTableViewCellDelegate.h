#pragma once

#include "platform/ui/IndexPath.h"

// What a friend row asks of the friend list.
class MineFriendsTableViewCellDelegate {
public:
    virtual ~MineFriendsTableViewCellDelegate() = default;
    virtual void deleteCellAtIndexPath(ui::IndexPath path) = 0;
    virtual void goToFriendHomePageAtIndexPath(ui::IndexPath path) = 0;
    virtual void handleSwipeAtIndexPath(ui::IndexPath path, bool isLeft) = 0;
};
