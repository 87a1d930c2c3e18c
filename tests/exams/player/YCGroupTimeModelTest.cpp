// The row records of the group on screen, and the recordings table shared by the conversions.
#include "exams/player/RecordingsTable.h"
#include "exams/player/TestTimeline.h"
#include "exams/player/YCGroupTimeModel.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace grouptimemodeltest {

// The times are given as text and must parse as numbers, since std::stod throws otherwise; start
// "2" and end "6" give a timeZone of 4.
std::shared_ptr<YCEventTimeModel> groupEvent(const std::string& group, const std::string& title, const std::string& type,
                                        const std::string& start, const std::string& end)
{
    auto e = std::make_shared<YCEventTimeModel>();
    e->groupid = group;
    e->titleid = title;
    e->eventtype = type;
    e->start = start;
    e->end = end;
    e->timeZone = std::stod(end) - std::stod(start);
    e->isTitle = title == "0" || title == "-1";
    return e;
}

// The group's id is "05" while the events carry "5", so records are found only if the two forms
// count as the same group.
YCExamGroupModel repeatGroup(const std::string& isDuan)
{
    YCExamGroupModel group;
    group.groupId = "05";
    group.groupType = "5";
    group.isDuan = isDuan;
    for (const char* id : {"51", "52", "53"}) group.repeatList.push_back({id, "t"});
    return group;
}

TEST(YCGroupTimeModelTest, RecordsFollowTheItemsThatHaveEventsAfterTheTitleRecord)
{
    // The events are listed out of time order, and the one for 52 belongs to group 6, so neither
    // list position nor item id alone can give the expected records.
    const auto events = TestTimeline::ordered({
        groupEvent("5", "53", "1", "30", "35"), groupEvent("5", "51", "3", "2", "6"), groupEvent("5", "51", "1", "6", "10"),
        groupEvent("5", "51", "4", "6", "7"), groupEvent("6", "52", "1", "12", "14"), groupEvent("5", "0", "2", "0", "1"),
    });
    const auto records = YCGroupTimeModel::recordsOfGroup(repeatGroup("2"), events);
    ASSERT_EQ(records.size(), 3u) << "title, 51 and 53; 52's event belongs to another group";
    EXPECT_FALSE(records[0].recordTime.has_value());
    EXPECT_EQ(records[1].startTime, 2);
    // Item 51's type 3 event runs from 2 to 6, so preparing takes 4; its type 1 event from 6 to 10
    // gives the recording's start and its 4 seconds. The type 4 event at 6 to 7 changes neither.
    EXPECT_EQ(records[1].perpareTime, 4.0);
    EXPECT_EQ(records[1].recordStartTime, "6");
    EXPECT_EQ(records[1].recordTime, 4.0);
    // Of the item records, the first starts out selected and the one after it does not.
    EXPECT_TRUE(records[1].isSelected);
    EXPECT_EQ(records[2].recordStartTime, "30");
    EXPECT_FALSE(records[2].isSelected);

    EXPECT_EQ(YCGroupTimeModel::recordsOfGroup(repeatGroup("1"), events).size(), 1u)
        << "a read-aloud group recorded as one file has only its title record";
    EXPECT_EQ(YCGroupTimeModel::recordsOfGroup(repeatGroup("2"), {}).size(), 1u)
        << "the title record exists without any event";
}

TEST(RecordingsTableTest, ConversionsFromManyThreadsAreCountedAndLateOnesLeftOutAsUnanswered)
{
    RecordingsTable table;
    constexpr int kThreads = 8;
    // Nine conversions start for eight threads, so "item 8" is still pending when the table
    // closes.
    for (int i = 0; i < kThreads + 1; ++i) table.conversionStarted("item " + std::to_string(i));
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&table, i] {
            const std::string item = "item " + std::to_string(i);
            // Items 3 and 7 finish without a recording, which leaves six of the eight in the zip.
            if (i % 4 == 3) table.conversionFinished(std::nullopt, item);
            else table.conversionFinished(exams::ConvertedRecording{"e" + std::to_string(i), "f", false}, item);
        });
    // Joining first makes the counts below independent of how the threads were scheduled.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(table.pending(), 1u);
    const auto zipped = table.close();
    EXPECT_EQ(zipped.size(), 6u);
    // The late answer still lowers the pending count from 1 to 0, but its item stays unanswered.
    table.conversionFinished(exams::ConvertedRecording{"late", "f", false}, "item 8");
    EXPECT_EQ(table.pending(), 0u);
    EXPECT_EQ(table.recordings(), zipped) << "a conversion after the zip is left out";
    const auto unanswered = table.unansweredItems();
    // Compared as a set because the threads may report their failures in either order.
    EXPECT_EQ(std::set<std::string>(unanswered.begin(), unanswered.end()),
              (std::set<std::string>{"item 3", "item 7", "item 8"}))
        << "the failed conversions and the one the zip did not wait for";
}

TEST(RecordingsTableTest, AOneFileGroupIsAnsweredByItsLastRecording)
{
    RecordingsTable table;
    table.unanswered("Tell");
    table.unanswered("Tell");
    table.unanswered("Answer 第1题");
    EXPECT_EQ(table.unansweredItems(), (std::vector<std::string>{"Tell", "Answer 第1题"})) << "each item once, in order";
    table.conversionStarted("Tell");
    // A successful conversion takes its item off the unanswered list, although that item was
    // reported there twice before.
    table.conversionFinished(exams::ConvertedRecording{"x_8_-1.mp3", "f", false}, "Tell");
    EXPECT_EQ(table.unansweredItems(), std::vector<std::string>{"Answer 第1题"});
}

} // namespace grouptimemodeltest
