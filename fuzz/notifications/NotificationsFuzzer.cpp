// libFuzzer target: "LocalNotifications.json" as found at start, listed and delivered.
#include "ScratchFolder.h"

#include "platform/services/LocalNotificationCenter.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The folder is kept from one input to the next and not cleared here; write() truncates the
    // file, so a shorter input leaves no tail of the one before.
    static const fuzz::ScratchFolder folder;
    const auto file =
        folder.write("LocalNotifications.json", std::string_view(reinterpret_cast<const char*>(data), size));
    svc::LocalNotificationCenter center(file);
    (void)center.scheduledLocalNotifications();
    (void)center.applicationIconBadgeNumber();
    (void)center.allowedTypes();
    // A fixed date, so replaying an input passes the same value.
    center.deliverDue(fnd::Date{2.0e9});
    return 0;
}
