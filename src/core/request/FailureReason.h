#pragma once

#include "core/request/RequestError.h"

#include <string>
#include <string_view>

// The reason of a failed transfer as the pupil reads it: a short Chinese text chosen by the kind of
// failure, never the transfer library's own (English) words, which go to the log instead.
class FailureReason {
public:
    // The text for `error`; a failure without an error object is one of the file on this device.
    static std::string text(const RequestErrorPtr& error);
    // As text(), and logs the error's own detail under `what` ("lesson download").
    static std::string textLogging(const RequestErrorPtr& error, std::string_view what);
};
