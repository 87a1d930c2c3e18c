#pragma once

#include "core/request/RequestError.h"

#include <memory>
#include <string>

class InfomationLoader;

// Receiver of an information loader's outcome, on the main thread.
class InfomationLoaderDelegate {
public:
    virtual ~InfomationLoaderDelegate() = default;
    // The reply bytes, already unwrapped.
    virtual void infomationLoaderDidFinish(const std::shared_ptr<InfomationLoader>& loader, const std::string& data) = 0;
    virtual void infomationLoaderDidFail(const std::shared_ptr<InfomationLoader>& loader, const RequestErrorPtr& error) = 0;
};
