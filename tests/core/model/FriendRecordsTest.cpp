/*
 * Feeds parsed JSON objects to two records and checks what they take over: numbers arrive as
 * decimal text, unknown keys are passed over, and a member whose key is absent keeps its value.
 */
#include "core/Challenge.h"
#include "core/MyFriend.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace friend_records_test {

TEST(FriendRecords, ChallengeTakesItsKeysAsTexts) {
    Challenge challenge;
    challenge.bookName = "kept";
    challenge.setValuesForKeys(
        nlohmann::json::parse(R"({"realname": "李雷", "score": 88, "demandId": 301, "extra": "ignored"})"));
    EXPECT_EQ(challenge.realname, "李雷");
    EXPECT_EQ(challenge.score, "88");
    EXPECT_EQ(challenge.demandId, "301");
    EXPECT_EQ(challenge.bookName, "kept");
}

TEST(FriendRecords, FriendTakesIdAndName) {
    MyFriend friendRecord;
    friendRecord.setValuesForKeys(nlohmann::json::parse(R"({"userId": "42", "userName": "Han Meimei", "x": 1})"));
    EXPECT_EQ(friendRecord.userId, "42");
    EXPECT_EQ(friendRecord.userName, "Han Meimei");
    // Null is not the same as absent: userName is emptied, while userId, which has no key here,
    // stays "42".
    friendRecord.setValuesForKeys(nlohmann::json::parse(R"({"userName": null})"));
    EXPECT_EQ(friendRecord.userId, "42");
    EXPECT_EQ(friendRecord.userName, "");
}

}  // namespace friend_records_test
