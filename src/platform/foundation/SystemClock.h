#pragma once

#include "platform/foundation/Clock.h"

namespace fnd {

/// The real clocks of the machine.
class SystemClock final : public Clock {
public:
    /// The process-wide instance.
    static std::shared_ptr<SystemClock> shared();

    double now() const override;
    TimePoint monotonicNow() const override;
};

}  // namespace fnd
