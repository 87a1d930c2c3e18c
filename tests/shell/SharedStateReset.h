#pragma once

// Forgets the core's process-wide state: the transfers, the shared request manager, the pupil's records (saved into
// the home they came from), the word-round state and the registered screen makers, so that the next test starts from
// its own home and not from the shelf, the account or the words this one left. A fixture calls forget() in its
// destructor; a plain test holds an object declared after its screen environment, which forgets when it goes.

#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "core/ScreenMakers.h"
#include "core/request/RequestManager.h"
#include "core/vocabulary/TwoMinutesInfo.h"

namespace shelltest {

class SharedStateReset {
public:
    SharedStateReset() = default;
    SharedStateReset(const SharedStateReset&) = delete;
    SharedStateReset& operator=(const SharedStateReset&) = delete;
    ~SharedStateReset() { forget(); }

    static void forget()
    {
        CoreServices::stop();
        RequestManager::releaseInstance();
        DataSource::releaseInstance();
        TwoMinutesInfo::releaseInstance();
        ScreenMakers::reset();
    }
};

} // namespace shelltest
