/*
 * Checks that FailureReason gives each error kind listed here its fixed Chinese text, while the
 * technical detail goes to the log and not into that text.
 */
#include "core/request/FailureReason.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace failure_reason_test {

TEST(FailureReasonTest, EveryKindHasAChineseReasonAndTheDetailGoesToTheLog)
{
    const std::vector<std::pair<RequestError::Kind, std::string>> cases = {
        {RequestError::Kind::Connection, "网络连接中断"},
        {RequestError::Kind::Timeout, "网络连接超时"},
        {RequestError::Kind::Tls, "无法建立安全连接"},
        {RequestError::Kind::HttpStatus, "服务器暂时无法提供该文件"},
        {RequestError::Kind::Json, "服务器返回的数据无法识别"},
        {RequestError::Kind::Incomplete, "服务器返回的数据不完整"},
        {RequestError::Kind::Unavailable, "当前版本不支持该操作"},
    };
    std::vector<std::string> logged;
    fnd::Log::setSink([&](fnd::Log::Level, std::string_view, std::string_view message) { logged.emplace_back(message); });
    for (const auto& [kind, text] : cases) {
        auto error = std::make_shared<RequestError>(RequestError{kind, 0, "Failure when receiving data from the peer"});
        EXPECT_EQ(FailureReason::textLogging(error, "lesson download"), text);
    }
    // A null error has a text of its own. The sink is still set here, so the count below also
    // shows that text() logs nothing.
    EXPECT_EQ(FailureReason::text(nullptr), "文件无法保存");
    // The sink captures the local vector by reference, so it is replaced before that vector goes
    // away.
    fnd::Log::setSink({});
    ASSERT_EQ(logged.size(), cases.size());
    EXPECT_EQ(logged[0], "lesson download failed: Failure when receiving data from the peer");
}

}  // namespace failure_reason_test
