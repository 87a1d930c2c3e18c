#pragma once

#include <cstdint>
#include <string>

namespace svc {

// Where the device stands in the server's archive of an account: the archive id of the last archived message
// it holds, with the archive's time of it (milliseconds since 1970), so that an id the archive has forgotten
// gives way to its time.
struct ImArchiveMarker {
    std::string id;
    std::int64_t stampMs = 0;
};

} // namespace svc
