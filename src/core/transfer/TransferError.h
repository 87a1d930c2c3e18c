#pragma once

#include "core/request/RequestError.h"
#include "platform/net/HttpError.h"

// The request error that stands for a transfer's failure.
class TransferError {
public:
    static RequestErrorPtr fromHttp(const net::HttpError& error);
};
