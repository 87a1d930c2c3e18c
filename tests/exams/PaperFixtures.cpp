/*
 * Builds exam papers as JSON descriptions and hands them to papertool's writer, which turns one
 * into a zip package. Two small helpers nest the parts: a list wraps its items, a group pairs its
 * values with its lists, and a recipe holds the groups beside the exam values, events, pictures
 * and audio length. Each call returns a fresh value, so a test can change or erase parts of its
 * recipe before writing it. Ids and numbers inside exam values and events are strings, while
 * picture sizes and audio seconds are real numbers.
 */
#include "exams/PaperFixtures.h"

#include "papertool/PaperWriter.h"

#include <map>

namespace paperfixtures {
namespace {

// The list name and the item name travel as a pair, for example "quesList" with "question", so a
// caller has to pass the two that belong together.
Json list(const std::string& name, const std::string& item, Json items) {
    return Json{{"name", name}, {"item", item}, {"items", std::move(items)}};
}

Json group(Json values, Json lists) { return Json{{"values", std::move(values)}, {"lists", std::move(lists)}}; }

} // namespace

// The values are picked for their edges. In the first choice item item4 is blank but item5 is "x",
// so a reader that stopped at the first blank would lose an option; the second item ends in two
// blanks. The blank titles are 10, 11 and 0 characters long. Event starts 0, 4 and 10.5 sort
// differently as text ("4" after "10.5") than as numbers.
Json listeningPaper() {
    return Json{
        {"exam", {{"examId", "3101"}, {"examName", "Unit 1 listening"}, {"examType", "1"}, {"material", ""},
                  {"isAnswerCard", "0"}}},
        {"groups",
         Json::array({
             group({{"id", "1"}, {"groupDesc", "1.png"}, {"groupName", "Choose"}, {"groupType", "1"},
                    {"isReStart", "1"}, {"isDuan", "0"}},
                   Json::array({list("chooseList", "choose",
                                     Json::array({{{"id", "11"}, {"title", "Where is the cat?"}, {"item1", "1.png"},
                                                   {"item2", "2.png"}, {"item3", "On the bed"}, {"item4", ""},
                                                   {"item5", "x"}},
                                                  {{"id", "12"}, {"title", "Which colour?"}, {"item1", "Red"},
                                                   {"item2", "Blue"}, {"item3", "Green"}, {"item4", ""},
                                                   {"item5", ""}}}))})),
             group({{"id", "2"}, {"groupDesc", "Fill in"}, {"groupName", "Blanks"}, {"groupType", "4"},
                    {"isReStart", "0"}, {"isDuan", "0"}},
                   Json::array({list("blankList", "blank",
                                     Json::array({{{"id", "21"}, {"title", "ten chars."}},
                                                  {{"id", "22"}, {"title", "eleven char"}},
                                                  {{"id", "23"}, {"title", ""}}}))})),
         })},
        {"events", Json::array({
                       {{"groupid", "1"}, {"titleid", "0"}, {"titletype", "1"}, {"start", "0"}, {"end", "3"},
                        {"eventtype", "2"}, {"extend", ""}},
                       {{"groupid", "1"}, {"titleid", "11"}, {"titletype", "1"}, {"start", "4"}, {"end", "5"},
                        {"eventtype", "4"}, {"extend", ""}},
                       {{"groupid", "2"}, {"titleid", "0"}, {"titletype", "4"}, {"start", "10.5"}, {"end", "20"},
                        {"eventtype", "2"}, {"extend", ""}},
                   })},
        {"pictures", Json::array({{{"name", "1.png"}, {"width", 24}, {"height", 16}, {"rgb", {200, 40, 40}}},
                                  {{"name", "2.png"}, {"width", 24}, {"height", 16}, {"rgb", {40, 40, 200}}}})},
        {"audio", {{"seconds", 1.0}}},
    };
}

// Groups 7 and 8 leave out isDuan, and no group here has isReStart, so readers must cope with
// absent values. Item 51 has two events, item 52 one and item 53 none, while the event of group 6
// carries titleid "-1" instead of an item id. The event of item 52 runs from 20 to 35, which gives
// the length of 15 that the inspector test expects.
Json spokenPaper() {
    auto repeats = Json::array({{{"id", "51"}, {"title", "Good morning."}},
                                {{"id", "52"}, {"title", "How are you?"}},
                                {{"id", "53"}, {"title", "Fine, thanks."}}});
    // The repeat items are copied into the first group only; the second read-aloud group has its
    // own single item, 61.
    return Json{
        {"exam", {{"examId", "3102"}, {"examName", "Unit 1 speaking"}, {"examType", "2"}, {"material", ""},
                  {"isAnswerCard", "0"}}},
        {"groupsBesideExam", true},
        {"groups",
         Json::array({
             group({{"id", "5"}, {"groupName", "Read"}, {"groupType", "5"}, {"isDuan", "2"}},
                   Json::array({list("repeatList", "repeat", repeats)})),
             group({{"id", "6"}, {"groupName", "Read once"}, {"groupType", "5"}, {"isDuan", "1"}},
                   Json::array({list("repeatList", "repeat", Json::array({{{"id", "61"}, {"title", "A text."}}}))})),
             group({{"id", "7"}, {"groupName", "Answer"}, {"groupType", "6"}},
                   Json::array({list("quesList", "question", Json::array({{{"id", "71"}, {"title", "Why?"}}}))})),
             group({{"id", "8"}, {"groupName", "Tell"}, {"groupType", "7"}},
                   Json::array({list("huatiList", "huati", Json::array({{{"id", "81"}, {"title", "3.jpg"}}}))})),
         })},
        {"events", Json::array({
                       {{"groupid", "5"}, {"titleid", "51"}, {"start", "0"}, {"end", "1"}, {"eventtype", "3"}},
                       {{"groupid", "5"}, {"titleid", "51"}, {"start", "2"}, {"end", "4.5"}, {"eventtype", "1"}},
                       {{"groupid", "5"}, {"titleid", "52"}, {"start", "20"}, {"end", "35"}, {"eventtype", "1"}},
                       {{"groupid", "6"}, {"titleid", "-1"}, {"start", "0"}, {"end", "0"}, {"eventtype", "1"}},
                   })},
        {"audio", {{"seconds", 0.5}}},
    };
}

Json noEventsPaper() {
    Json recipe = listeningPaper();
    // The key is removed rather than set to an empty array, so code that reads the recipe has to
    // supply its own default for it.
    recipe.erase("events");
    // A separate id lets this paper lie unpacked beside the listening paper in one Documents
    // folder.
    recipe["exam"]["examId"] = "3103";
    return recipe;
}

Json oneGroupPaper(const std::string& groupType) {
    // Types "2" and "3" borrow the lists of "5" and "6". Their papers therefore do hold an item,
    // and a refusal for having nothing countable comes from the group type, not from an empty
    // list.
    static const std::map<std::string, std::pair<std::string, std::string>> lists = {
        {"1", {"chooseList", "choose"}}, {"4", {"blankList", "blank"}}, {"5", {"repeatList", "repeat"}},
        {"6", {"quesList", "question"}}, {"7", {"huatiList", "huati"}}, {"2", {"repeatList", "repeat"}},
        {"3", {"quesList", "question"}}};
    // An unknown type makes at() throw std::out_of_range. The references point into the static
    // map, so they stay valid for the whole call.
    const auto& [name, item] = lists.at(groupType);
    // The exam id is "9" followed by the type, so type "4" gives "94"; tests that store the
    // package under the exam id must build the same text.
    return Json{{"exam", {{"examId", "9" + groupType}, {"examName", "One group"}, {"examType", "1"}}},
                {"groups", Json::array({group({{"id", "1"}, {"groupType", groupType}},
                                              Json::array({list(name, item, Json::array({{{"id", "100"}, {"title", "t"}}}))}))})},
                {"audio", {{"seconds", 0.2}}}};
}

void writePaper(const Json& recipe, const std::filesystem::path& zip) { papertool::PaperWriter::make(recipe, zip); }

} // namespace paperfixtures
