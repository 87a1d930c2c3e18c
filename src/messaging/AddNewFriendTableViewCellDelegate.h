#pragma once

#include "platform/ui/IndexPath.h"

// What a person row of the add-friend screen asks of it.
class AddNewFriendTableViewCellDelegate {
public:
    virtual ~AddNewFriendTableViewCellDelegate() = default;
    virtual void addNewFriendAtIndexPath(ui::IndexPath path) = 0;
};
