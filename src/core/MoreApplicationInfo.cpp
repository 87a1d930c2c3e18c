/*
 * Archives both texts under fixed keys; the two methods must agree on them, or a value written by
 * one is not found by the other.
 */
#include "core/MoreApplicationInfo.h"

#include "platform/foundation/KeyedArchive.h"

void MoreApplicationInfo::encodeWithCoder(fnd::KeyedArchiver& coder) const {
    coder.encodeString("imagePath", imagePath);
    coder.encodeString("appImageKey", appImageKey);
}

void MoreApplicationInfo::decodeWithCoder(const fnd::KeyedUnarchiver& coder) {
    imagePath = coder.decodeString("imagePath");
    appImageKey = coder.decodeString("appImageKey");
}
