#pragma once

#include "platform/ui/IndexPath.h"

// What a friend-request row asks of its list.
class ApplyFriendTableViewCellDelegate {
public:
    virtual ~ApplyFriendTableViewCellDelegate() = default;
    virtual void applyCellAddFriendAtIndexPath(ui::IndexPath path) = 0;
    virtual void applyCellRefuseFriendAtIndexPath(ui::IndexPath path) = 0;
};
