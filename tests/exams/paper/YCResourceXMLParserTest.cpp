/*
 * Feeds short XML texts to the exam and event parsers and checks the models that come back. Most
 * tests go through exam() or events(), which wrap the text in a PaperDocument before parsing; the
 * last two also enter by file path. The checks keep two states apart: an element that is present
 * but empty gives "", while an absent one gives the literal text "(null)". A document that cannot
 * be read still yields a model with nothing in it, so the tests dereference results without a null
 * check.
 */
#include "exams/paper/YCResourceXMLParser.h"

#include "platform/foundation/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace y_c_resource_x_m_l_parser_test {

using exams::PaperDocument;

std::shared_ptr<YCExamModel> exam(const std::string& xml) {
    return YCResourceXMLParser::parseExamDire(PaperDocument::fromBytes(xml));
}

std::shared_ptr<YCEventModel> events(const std::string& xml) {
    return YCResourceXMLParser::parseEVentDire(PaperDocument::fromBytes(xml));
}

// Wraps the items in one group with one choose element, so a caller finds its choice at
// groupList[0]->chooseList[0].
std::string oneChoice(const std::string& items) {
    return "<exam><group><id>1</id><groupType>1</groupType><chooseList><choose><id>5</id><title>T</title>" + items +
           "</choose></chooseList></group></exam>";
}

// Takes a reference, so the parser must have returned a model object even when nothing could be
// read.
void expectNullExam(const YCExamModel& model) {
    EXPECT_EQ(model.examId, "(null)");
    EXPECT_EQ(model.examName, "(null)");
    EXPECT_EQ(model.examType, "(null)");
    EXPECT_EQ(model.isAnswerCard, "(null)");
    EXPECT_TRUE(model.groupList.empty());
}

// Items 1 to 3 are kept even when empty, while items 4 and 5 are dropped when present but empty.
// An absent item is not an empty one: with item4 missing and item5 empty the options are a, b, c,
// "(null)".
TEST(YCResourceXMLParserTest, ChoiceOptionsFollowTheEmptyItems) {
    struct Case {
        std::string items;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"<item1>a</item1><item2>b</item2><item3>c</item3><item4></item4><item5/>", {"a", "b", "c"}},
        {"<item1>a</item1><item2>b</item2><item3>c</item3><item4></item4><item5>x</item5>", {"a", "b", "c", "x"}},
        {"<item1>a</item1><item2>b</item2><item3>c</item3><item4>d</item4><item5>e</item5>", {"a", "b", "c", "d", "e"}},
        {"<item1>a</item1><item2>b</item2><item3>c</item3><item5></item5>", {"a", "b", "c", "(null)"}},
        {"<item1></item1><item2></item2><item3></item3><item4/><item5/>", {"", "", ""}},
        {"", {"(null)", "(null)", "(null)", "(null)", "(null)"}},
    };
    for (const auto& c : cases) {
        const auto model = exam(oneChoice(c.items));
        // The sizes are asserted because the next lines index element 0, which would be undefined
        // behaviour on an empty list.
        ASSERT_EQ(model->groupList.size(), 1u) << c.items;
        ASSERT_EQ(model->groupList[0]->chooseList.size(), 1u) << c.items;
        const auto& choice = model->groupList[0]->chooseList[0];
        EXPECT_EQ(choice.chooseItemsArray, c.options) << c.items;
        EXPECT_EQ(choice.isSelectItem, "");
    }
}

// Text inside child elements joins the value without its tags, entities and CDATA are decoded, and
// the spaces and line break at the ends are kept.
TEST(YCResourceXMLParserTest, ValuesAreTheWholeTextOfTheElement) {
    const auto model = exam(
        "<root><exam><examId>7</examId><examName>  A <b>bold</b> &amp; <![CDATA[<raw>]]>\n</examName></exam>"
        "<exam><examId>8</examId></exam></root>");
    EXPECT_EQ(model->examId, "8");  // later exam elements replace values
    EXPECT_EQ(model->examName, "  A bold & <raw>\n");
    EXPECT_EQ(model->material, "(null)");
}

// One group stands before the exam, one inside it and one nested in an unrelated element after it;
// all three land in the same list.
TEST(YCResourceXMLParserTest, GroupsInsideOrBesideTheExamInDocumentOrder) {
    const auto model = exam(
        "<root><group><id>a</id></group><exam><examId>1</examId><group><id>b</id></group></exam>"
        "<x><group><id>c</id><groupType>5</groupType></group></x></root>");
    ASSERT_EQ(model->groupList.size(), 3u);
    EXPECT_EQ(model->groupList[0]->groupId, "a");
    EXPECT_EQ(model->groupList[1]->groupId, "b");
    EXPECT_EQ(model->groupList[2]->groupId, "c");
    EXPECT_EQ(model->groupList[2]->groupType, "5");
    EXPECT_EQ(model->groupList[0]->groupType, "(null)");
    EXPECT_EQ(model->groupList[0]->isDuan, "(null)");
}

// A repeat inside chooseList is skipped, as is the unknown element inside repeatList. The second
// blankList replaces the first: its two blanks give size 2 with id "2" in front, where appending
// would give 3.
TEST(YCResourceXMLParserTest, ListsSkipForeignItemsAndKeepTheLaterList) {
    const auto model = exam(
        "<exam><group><id>1</id><chooseList><repeat><id>9</id></repeat></chooseList>"
        "<repeatList><repeat><id>1</id></repeat><other/><repeat><id>2</id><title>t</title></repeat></repeatList>"
        "<blankList><blank><id>1</id></blank></blankList><blankList><blank><id>2</id></blank><blank/></blankList>"
        "</group><group/></exam>");
    ASSERT_EQ(model->groupList.size(), 2u);
    const auto& group = *model->groupList[0];
    EXPECT_TRUE(group.chooseList.empty());
    ASSERT_EQ(group.repeatList.size(), 2u);
    EXPECT_EQ(group.repeatList[0].repeatTitle, "(null)");
    EXPECT_EQ(group.repeatList[1].repeatId, "2");
    ASSERT_EQ(group.blankList.size(), 2u);
    EXPECT_EQ(group.blankList[0].blankId, "2");
    EXPECT_EQ(group.blankList[1].blankId, "(null)");
    EXPECT_EQ(group.blankList[0].blankTextField, "");
    const auto& empty = *model->groupList[1];
    EXPECT_TRUE(empty.chooseList.empty() && empty.repeatList.empty() && empty.questionList.empty() &&
                empty.topicList.empty() && empty.blankList.empty());
    EXPECT_EQ(empty.groupId, "(null)");
}

// Starts are compared as text, so "9" comes before "10"; comparing numbers would put 10 first. The
// two events starting at "1" stay in document order, a before b.
TEST(YCResourceXMLParserTest, EventsDescendByStartTextAndKeepDocumentOrderOnTies) {
    const auto model = events(
        "<e><exam><examid>3</examid></exam>"
        "<time><start>1</start><groupid>a</groupid></time><time><start>10</start></time>"
        "<time><start>9</start></time><time><start>1</start><groupid>b</groupid></time></e>");
    EXPECT_EQ(model->examid, "3");
    std::vector<std::string> starts;
    for (const auto& event : model->media) starts.push_back(event->start);
    EXPECT_EQ(starts, (std::vector<std::string>{"9", "10", "1", "1"}));
    EXPECT_EQ(model->media[2]->groupid, "a");
    EXPECT_EQ(model->media[3]->groupid, "b");
}

// For types "1" and "3" timeZone is end minus start, as in 20 - 10.5 = 9.5; the other types give
// 0, and "1 " with its trailing space counts as another type. Text that is no number counts as 0,
// so "x" to "3" gives 3 and "5" to "(null)" gives -5. isTitle is 1 when titleid reads as 0 or -1,
// which includes "abc" and "(null)", but not "12a" or "-2".
TEST(YCResourceXMLParserTest, DerivedNumbersOfAnEvent) {
    struct Case {
        std::string eventtype, start, end, titleid;
        double timeZone;
        int isTitle;
    };
    const std::vector<Case> cases = {
        {"2", "10.5", "20", "3", 0.0, 0}, {"3", "10.5", "20", "3", 9.5, 0},  {"1", "2", "4.5", "-1", 2.5, 1},
        {"1", "20", "35", "0", 15.0, 1},  {"4", "1", "9", "(null)", 0.0, 1}, {"1", "x", "3", "abc", 3.0, 1},
        {"1 ", "0", "5", "12a", 0.0, 0},   {"3", "5", "(null)", "-2", -5.0, 0},
    };
    for (const auto& c : cases) {
        const auto model = events("<e><time><eventtype>" + c.eventtype + "</eventtype><start>" + c.start +
                                  "</start><end>" + c.end + "</end><titleid>" + c.titleid + "</titleid></time></e>");
        ASSERT_EQ(model->media.size(), 1u);
        const auto& event = *model->media[0];
        EXPECT_DOUBLE_EQ(event.timeZone, c.timeZone) << c.eventtype << " " << c.start << " " << c.end;
        EXPECT_EQ(event.isTitle, c.isTitle) << c.titleid;
        EXPECT_EQ(event.stat, 0);
        EXPECT_EQ(event.isType, 0);
        EXPECT_EQ(event.extend, "(null)");
    }
}

// An examId read before the error must not survive: the unclosed exam and the one followed by a
// second root both hold a 1 yet give "(null)". A DOCTYPE alone is enough for refusal, even with
// well-formed content.
TEST(YCResourceXMLParserTest, UnreadableDocumentsGiveNullModels) {
    const std::vector<std::string> documents = {
        "",
        "<exam><examId>1</examId>",
        "<exam><examId>1</examId></exam><exam>",
        "not xml at all",
        "<!DOCTYPE exam><exam><examId>1</examId><group><id>1</id></group></exam>",
        "<?xml version=\"1.0\"?><!DOCTYPE exam SYSTEM \"exam.dtd\"><exam><examId>1</examId></exam>",
    };
    for (const auto& xml : documents) {
        // Adds the document to failures reported inside expectNullExam, which would otherwise not
        // tell which one failed.
        SCOPED_TRACE(xml);
        expectNullExam(*exam(xml));
        const auto none = events(xml);
        EXPECT_EQ(none->examid, "(null)");
        EXPECT_TRUE(none->media.empty());
    }
    expectNullExam(*YCResourceXMLParser::parserExamXmlWitPath("/nonexistent/exam.xml"));
    EXPECT_TRUE(YCResourceXMLParser::parserEventXmlWithPath("/nonexistent/event.xml")->media.empty());
}

TEST(YCResourceXMLParserTest, HostileDocumentsReadNothing) {
    fnd::TemporaryFolder folder("paperxml");
    const auto secret = folder.path() / "secret.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // parser runs.
    std::ofstream(secret) << "SECRET";
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE exam [<!ENTITY s SYSTEM \"file://" +
                                 secret.string() + "\">]><exam><examId>&s;</examId></exam>";
    std::string bombText = "<?xml version=\"1.0\"?><!DOCTYPE exam [<!ENTITY a0 \"aaaaaaaaaaaaaaaa\">";
    // Each entity repeats the previous one ten times. From the 16 characters of a0, eleven levels
    // make a11 expand to 16 * 10^11 characters, out of a text of little more than a kilobyte.
    for (int i = 1; i < 12; ++i) {
        const std::string previous = "&a" + std::to_string(i - 1) + ";";
        std::string value;
        for (int k = 0; k < 10; ++k) value += previous;
        bombText += "<!ENTITY a" + std::to_string(i) + " \"" + value + "\">";
    }
    bombText += "]><exam><examId>&a11;</examId></exam>";
    const std::string bomb = bombText;
    // The parameter entity is used inside the DTD itself, so the plain examId of 1 must still come
    // back as "(null)".
    const std::string parameter = "<?xml version=\"1.0\"?><!DOCTYPE exam [<!ENTITY % p SYSTEM \"file://" +
                                  secret.string() + "\"> %p;]><exam><examId>1</examId></exam>";
    // 50 MiB of text in one element, without a DOCTYPE, so its size is what sets it apart from a
    // readable exam.
    const std::string huge = "<exam><examId>" + std::string(50u << 20, 'a') + "</examId></exam>";
    // Iterating over pointers avoids copying the 50 MiB string into the list.
    for (const std::string* xml : {&external, &bomb, &parameter, &huge}) {
        const auto model = exam(*xml);
        // Comparing inside EXPECT_TRUE and cutting the message to 80 characters keeps a failure
        // from printing the huge values.
        EXPECT_TRUE(model->examId == "(null)") << xml->substr(0, 80);
        EXPECT_TRUE(model->groupList.empty());
    }
    const auto path = folder.path() / "exam.xml";
    // The same external entity is read through the path entry point, which must refuse it as the
    // bytes one does.
    std::ofstream(path) << external;
    EXPECT_EQ(YCResourceXMLParser::parserExamXmlWitPath(path)->examId, "(null)");
}

}  // namespace y_c_resource_x_m_l_parser_test
