/*
 * Maps a failed transfer to a fixed Chinese text and, through textLogging(), writes the technical
 * detail to the log.
 */
#include "core/request/FailureReason.h"

#include "platform/foundation/Log.h"

std::string FailureReason::text(const RequestErrorPtr& error)
{
    if (!error)
        return "文件无法保存";
    switch (error->kind) {
    case RequestError::Kind::Connection: return "网络连接中断";
    case RequestError::Kind::Timeout: return "网络连接超时";
    case RequestError::Kind::Tls: return "无法建立安全连接";
    case RequestError::Kind::HttpStatus: return "服务器暂时无法提供该文件";
    case RequestError::Kind::Json: return "服务器返回的数据无法识别";
    case RequestError::Kind::Incomplete: return "服务器返回的数据不完整";
    case RequestError::Kind::Unavailable: return "当前版本不支持该操作";
    }
    // Reached by a kind that has no case above, which then reads as a lost connection.
    return "网络连接中断";
}

std::string FailureReason::textLogging(const RequestErrorPtr& error, std::string_view what)
{
    std::string detail = error ? error->message : std::string("the file could not be kept");
    // A status of 0 adds nothing; the message "bad reply" with status 503 logs as "bad reply (HTTP
    // 503)".
    if (error && error->httpStatus != 0)
        detail += " (HTTP " + std::to_string(error->httpStatus) + ")";
    fnd::Log::warning("FailureReason", std::string(what) + " failed: " + detail);
    return text(error);
}
