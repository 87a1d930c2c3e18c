// The chat's rows: time rows by the minute rule (a whole list from its start, appended messages after it),
// the time text, and which rows a delete takes.

#include "messaging/chat/ChatRows.h"
#include "messaging/chat/ChatTestAccount.h"
#include "messaging/chat/ChatTimeFormatter.h"
#include "support/ScreenTest.h"

namespace chattest {
namespace chat_rows_test {

// Turns messages with chosen timestamps into chat rows and compares the result as short strings.
// at uses the id as the text too, and shape shortens the rows. ChatRows remembers the time of its
// last time row: formatMessages starts that afresh, while formatMessage continues from it, so the
// order of calls within a test matters.
class ChatRowsTest : public testsupport::ScreenTest {
protected:
    ChatRowsTest() { svc::ImClient::setShared(im); }
    ~ChatRowsTest() override { svc::ImClient::setShared(nullptr); }

    static svc::ImMessage at(std::int64_t milliseconds, const std::string& id)
    {
        auto message = messageFrom(kLucy, svc::ImMessageBody::textBody(id), nullptr, id);
        message.timestamp = milliseconds;
        return message;
    }
    // "T" for a time row, the message id for a message row.
    static std::string shape(const std::vector<ChatRow>& rows)
    {
        std::string text;
        for (const auto& row : rows) {
            if (!text.empty()) text += " ";
            text += std::holds_alternative<std::string>(row) ? "T" : std::get<1>(row)->messageId;
        }
        return text;
    }

    std::shared_ptr<SignedInImClient> im = std::make_shared<SignedInImClient>();
    const std::int64_t base = 1'765'000'000'000;
};

TEST_F(ChatRowsTest, ATimeRowGoesBeforeAMessageMoreThanAMinuteFromTheLastOne)
{
    ChatRows rows;
    // The distance is taken from the last time row and must exceed 60 seconds. So c at exactly 60
    // gets none, d at 180 gets one and becomes the new mark, and e, 60 after d, gets none.
    const auto formatted = rows.formatMessages(
        {at(base, "a"), at(base + 30'000, "b"), at(base + 60'000, "c"), at(base + 180'000, "d"), at(base + 240'000, "e")});
    EXPECT_EQ(shape(formatted), "T a b c T d e");
    EXPECT_EQ(rows.chatTagDate(), base + 180'000);
}

TEST_F(ChatRowsTest, ARebuiltListStartsWithItsTimeRowAndAppendedMessagesCarryTheLastOneOver)
{
    ChatRows rows;
    rows.formatMessages({at(base, "a"), at(base + 30'000, "b")});
    // The mark left by the first call equals a's time, so without a fresh start a would lose its
    // time row.
    EXPECT_EQ(shape(rows.formatMessages({at(base, "a"), at(base + 30'000, "b")})), "T a b");
    EXPECT_EQ(shape(rows.formatMessage(at(base + 50'000, "c"))), "c");
    // Only 11 seconds after c, but 61 after the time row at base.
    EXPECT_EQ(shape(rows.formatMessage(at(base + 61'000, "d"))), "T d");
    EXPECT_EQ(shape(rows.formatMessages({at(base + 61'000, "d")})), "T d");
}

TEST_F(ChatRowsTest, DeletingTakesTheTimeRowOnlyWhenNoMessageOfItsMinuteRemains)
{
    ChatRows rows;
    // formatMessages returns the rows without storing them, so they are assigned here.
    rows.rows() = rows.formatMessages({at(base, "a"), at(base + 10'000, "b"), at(base + 300'000, "c")});
    ASSERT_EQ(shape(rows.rows()), "T a b T c");
    struct Case {
        std::size_t index;
        std::vector<std::size_t> removed;
    };
    // Deleting a or b leaves the other under their time row, while c is alone and takes row 3 with
    // it. The higher index comes first, so erasing in that order does not shift the next one. A
    // time row takes only itself, and an index past the end takes nothing.
    for (const auto& c : std::vector<Case>{{1, {1}}, {2, {2}}, {4, {4, 3}}, {0, {0}}, {9, {}}})
        EXPECT_EQ(rows.rowsToDelete(c.index), c.removed) << c.index;
    rows.rows() = rows.formatMessages({at(base + 900'000, "z")});
    ASSERT_EQ(shape(rows.rows()), "T z");
    EXPECT_EQ(rows.rowsToDelete(1), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(rows.indexOfMessage("z"), 1u);
    EXPECT_FALSE(rows.indexOfMessage("a"));
    // Row 0 is a time row and has no model.
    EXPECT_EQ(rows.modelAt(0), nullptr);
}

TEST_F(ChatRowsTest, TimeTextsAreAClockTimeTodayAndADateBefore)
{
    // 2025-12-14 10:30 in Shanghai, the environment's zone.
    const double now = 1'765'679'400;
    // The current time is passed in, so the expected texts do not depend on the clock of the
    // machine.
    const std::int64_t ms = static_cast<std::int64_t>(now) * 1000;
    EXPECT_EQ(ChatTimeFormatter::formatMilliseconds(ms - 3600'000, now), "09:30");
    EXPECT_EQ(ChatTimeFormatter::formatMilliseconds(ms - 24 * 3600'000, now), "昨天 10:30");
    EXPECT_EQ(ChatTimeFormatter::formatMilliseconds(ms - 3 * 24 * 3600'000, now), "2025-12-11 10:30");
}

}  // namespace chat_rows_test
} // namespace chattest
