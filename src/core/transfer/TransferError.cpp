/*
 * Maps a failure of the HTTP layer to the request error the app works with: timeouts, TLS failures
 * and bad statuses keep their own kind, the rest count as connection failures.
 */
#include "core/transfer/TransferError.h"

RequestErrorPtr TransferError::fromHttp(const net::HttpError& error)
{
    auto result = std::make_shared<RequestError>();
    switch (error.kind) {
    case net::HttpError::Kind::Timeout: result->kind = RequestError::Kind::Timeout; break;
    case net::HttpError::Kind::Tls: result->kind = RequestError::Kind::Tls; break;
    case net::HttpError::Kind::Status: result->kind = RequestError::Kind::HttpStatus; break;
    default: result->kind = RequestError::Kind::Connection; break;
    }
    result->httpStatus = error.status;
    result->message = error.message;
    return result;
}
