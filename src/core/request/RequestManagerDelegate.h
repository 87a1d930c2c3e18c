#pragma once

#include "core/request/RequestError.h"
#include "core/request/RequestObject.h"

#include <cstdint>
#include <memory>

class FileDownloader;
class Result;

// A screen that hears of request outcomes. Every call arrives on the main thread with the
// request type first; each screen acts only on the types it sent.
class RequestManagerDelegate {
public:
    virtual ~RequestManagerDelegate() = default;
    virtual void requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData) = 0;
    virtual void requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData) = 0;
    // Download progress of types 14, 15 and 16, 0 to 1.
    virtual void requestTypeRefreshProgress(int, double, const std::shared_ptr<FileDownloader>&) {}
    // Progress of the recordings upload (type 32).
    virtual void requestTypeUpLoading(int, std::int64_t, const std::shared_ptr<Result>&) {}
};
