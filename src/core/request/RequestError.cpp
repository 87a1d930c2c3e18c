/*
 * Translates a failed HTTP exchange into the request layer's own error, keeping status and
 * message.
 */
#include "core/request/RequestError.h"

#include "platform/net/HttpError.h"

RequestErrorPtr RequestError::fromHttp(const net::HttpError& error)
{
    auto result = std::make_shared<RequestError>();
    switch (error.kind) {
    case net::HttpError::Kind::Timeout: result->kind = Kind::Timeout; break;
    case net::HttpError::Kind::Tls: result->kind = Kind::Tls; break;
    case net::HttpError::Kind::Status: result->kind = Kind::HttpStatus; break;
    case net::HttpError::Kind::Incomplete: result->kind = Kind::Incomplete; break;
    // Any other kind counts as a connection failure. Json and Unavailable never come from here,
    // since they do not arise in the exchange.
    default: result->kind = Kind::Connection; break;
    }
    result->httpStatus = error.status;
    result->message = error.message;
    return result;
}
