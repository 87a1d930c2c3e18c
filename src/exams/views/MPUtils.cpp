/*
 * Keeps the tablet flag in the standard user defaults; it is read anew on each call, so a stored
 * change counts at once.
 */
#include "exams/views/MPUtils.h"

#include "platform/foundation/UserDefaults.h"

bool MPUtils::deviceIsIpad()
{
    auto defaults = fnd::UserDefaults::standard();
    return defaults->contains(kDeviceModelKey) && defaults->string(kDeviceModelKey) == kTabletModel;
}

void MPUtils::storeDeviceModel(bool tablet)
{
    auto defaults = fnd::UserDefaults::standard();
    if (tablet) defaults->setValue(kDeviceModelKey, std::string(kTabletModel));
    else defaults->removeValue(kDeviceModelKey);
}
