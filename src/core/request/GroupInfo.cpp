/*
 * Saves and restores a group through a keyed archive, the titles passing through ArchivedList as
 * one value. Both methods must use the same keys, or a saved field is not found again.
 */
#include "core/request/GroupInfo.h"

#include "core/request/ArchivedList.h"
#include "platform/foundation/KeyedArchive.h"

void GroupInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const
{
    coder.encodeString("groupId", groupId);
    coder.encodeString("groupType", groupType);
    coder.encodeValue("titleInfos", ArchivedList::of(titleInfos));
}

void GroupInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder)
{
    groupId = coder.decodeString("groupId");
    groupType = coder.decodeString("groupType");
    titleInfos = ArchivedList::read<TitleInfo>(coder.decodeValue("titleInfos"));
}
