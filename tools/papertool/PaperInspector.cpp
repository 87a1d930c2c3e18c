/*
 * Builds a JSON report of a paper from the models that the application's own parsers produce.
 * inspect turns its argument into a folder, has PaperPackage check it, and passes the exam and
 * event models to examJson and eventJson. A package that cannot be unpacked ends early with a
 * refusal and an empty report, while an unsupported one still gets a full report with a reason in
 * it. The JSON type is the ordered one, so keys print in the order written here.
 */
#include "papertool/PaperInspector.h"

#include "exams/paper/PaperPackage.h"
#include "exams/paper/YCResourceXMLParser.h"
#include "platform/foundation/TemporaryFolder.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace papertool {
namespace {

// Makes an array by calling `fields` on each item, so that each list in groupJson only has to say
// which members it shows. An empty list gives [], not null.
template <class Item, class Fields>
Json itemsJson(const std::vector<Item>& items, Fields fields) {
    Json list = Json::array();
    for (const auto& item : items) list.push_back(fields(item));
    return list;
}

// Some report keys differ from the members they come from: questionList appears as "quesList" and
// topicList as "huatiList". Renaming a key changes the tool's output. Only choose items carry
// options.
Json groupJson(const YCExamGroupModel& group) {
    return Json{
        {"id", group.groupId}, {"groupDesc", group.groupDesc}, {"groupName", group.groupName},
        {"groupType", group.groupType}, {"isReStart", group.isReStart}, {"isDuan", group.isDuan},
        {"chooseList", itemsJson(group.chooseList, [](const YCExamChooseModel& item) {
             return Json{{"id", item.chooseId}, {"title", item.chooseTitle}, {"options", item.chooseItemsArray}};
         })},
        {"repeatList", itemsJson(group.repeatList, [](const YCExamRepeatModel& item) {
             return Json{{"id", item.repeatId}, {"title", item.repeatTitle}};
         })},
        {"quesList", itemsJson(group.questionList, [](const YCExamQuestionModel& item) {
             return Json{{"id", item.questionId}, {"title", item.questionTitle}};
         })},
        {"huatiList", itemsJson(group.topicList, [](const YCExamTopicModel& item) {
             return Json{{"id", item.topicId}, {"title", item.topicTitle}};
         })},
        {"blankList", itemsJson(group.blankList, [](const YCExamBlankModel& item) {
             return Json{{"id", item.blankId}, {"title", item.blankTitle}};
         })},
    };
}

} // namespace

Json PaperInspector::examJson(const YCExamModel& exam) {
    Json groups = Json::array();
    for (const auto& group : exam.groupList) groups.push_back(groupJson(*group));
    return Json{{"examId", exam.examId}, {"examName", exam.examName}, {"examType", exam.examType},
                {"material", exam.material}, {"isAnswerCard", exam.isAnswerCard}, {"groups", groups}};
}

Json PaperInspector::eventJson(const YCEventModel& events) {
    Json media = Json::array();
    for (const auto& event : events.media)
        media.push_back(Json{{"groupid", event->groupid}, {"titleid", event->titleid}, {"titletype", event->titletype},
                             {"start", event->start}, {"end", event->end}, {"eventtype", event->eventtype},
                             {"extend", event->extend}, {"timeZone", event->timeZone}, {"isTitle", event->isTitle}});
    return Json{{"examid", events.examid}, {"media", media}};
}

PaperInspector::Outcome PaperInspector::inspect(const fs::path& zipOrFolder) {
    // Declared outside the branch so that the temporary folder object lives until the function
    // returns; the check and the event parser below still read from `folder`.
    std::optional<fnd::TemporaryFolder> work;
    fs::path folder = zipOrFolder;
    // Whatever is not a directory, a path that does not exist included, is handed to unpackTo.
    if (!fs::is_directory(zipOrFolder)) {
        work.emplace("papertool");
        folder = work->path() / "paper";
        if (auto refusal = PaperPackage::unpackTo(zipOrFolder, folder)) return {Json::object(), refusal};
    }
    const PaperPackage::Support support = PaperPackage::check(folder);
    Outcome outcome;
    outcome.report = Json{{"exam", examJson(*support.exam)},
                          {"events", eventJson(*YCResourceXMLParser::parserEventXmlWithPath(folder / "event.xml"))},
                          {"supported", support.supported()}};
    // An unsupported paper leaves outcome.refusal unset and puts its reason in the report, so a
    // caller has to look at both places, as papertool's inspect command does.
    if (!support.supported()) outcome.report["reason"] = *support.refusal;
    return outcome;
}

} // namespace papertool
