#pragma once

#include "core/request/RequestError.h"

#include <cstdint>
#include <memory>

class FileUploader;
class Result;

// Receiver of a recordings upload's reports, on the main thread; every operation is optional.
// An upload ends with exactly one of the first two.
class FileUploaderDelegate {
public:
    virtual ~FileUploaderDelegate() = default;
    virtual void fileUploaderDidFinish(const std::shared_ptr<FileUploader>&, const std::shared_ptr<Result>&) {}
    // The error may be null when the server ended without a success reply.
    virtual void fileUploaderDidFail(const std::shared_ptr<FileUploader>&, const RequestErrorPtr&) {}
    // The server has answered for `count` recordings so far.
    virtual void fileUploadingWithFileCount(const std::shared_ptr<FileUploader>&, std::int64_t) {}
};
