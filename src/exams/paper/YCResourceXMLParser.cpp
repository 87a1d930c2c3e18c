/*
 * Builds the exam and event models from a parsed document. Each path-taking method loads the file
 * and passes it to its document-taking twin, which collects the repeated elements, reads the exam
 * values into one map and hands both to the model's factory. The models hold copies of the texts
 * and no nodes, so the document may go once the call returns. An unreadable file gives a model of
 * "(null)" values with an empty list.
 */
#include "exams/paper/YCResourceXMLParser.h"

#include <libxml/tree.h>

using exams::PaperDocument;
using exams::PaperValues;

namespace {

// Fills the list of `listName` from the list element when `name` is one of the five list names.
bool readList(YCExamGroupModel& group, const std::string& name, xmlNodePtr list) {
    // One generic reader serves all five lists: the item type comes from the target vector, so
    // each item model needs an initWhithDictionary that takes PaperValues and returns the model by
    // value.
    auto items = [&](const char* itemName, auto& target) {
        std::decay_t<decltype(target)> read;
        PaperDocument::forEachChild(list, [&](const std::string& childName, xmlNodePtr item) {
            if (childName != itemName) return;
            PaperValues values;
            PaperDocument::addChildValues(item, values);
            read.push_back(std::decay_t<decltype(target)>::value_type::initWhithDictionary(values));
        });
        target = std::move(read);  // a list that occurs twice keeps the later one
    };
    if (name == YCExamGroupModel::kChooseList) items("choose", group.chooseList);
    else if (name == YCExamGroupModel::kRepeatList) items("repeat", group.repeatList);
    else if (name == YCExamGroupModel::kQuestionList) items("question", group.questionList);
    else if (name == YCExamGroupModel::kTopicList) items("huati", group.topicList);
    else if (name == YCExamGroupModel::kBlankList) items("blank", group.blankList);
    else return false;
    // True even when the list held no items: it tells readGroup that the element was a list and
    // not a plain value.
    return true;
}

std::shared_ptr<YCExamGroupModel> readGroup(xmlNodePtr element) {
    PaperValues values;
    // Lists are gathered in a separate group because the real one can only be made once all values
    // are known, and its factory returns it with empty lists. They are moved across afterwards; a
    // new list type needs its own move below.
    YCExamGroupModel lists;
    PaperDocument::forEachChild(element, [&](const std::string& name, xmlNodePtr child) {
        // Keeps a list's joined text out of the values map.
        if (!readList(lists, name, child)) values[name] = PaperDocument::textOf(child);
    });
    auto group = std::make_shared<YCExamGroupModel>(YCExamGroupModel::initWhithDictionary(values));
    group->chooseList = std::move(lists.chooseList);
    group->repeatList = std::move(lists.repeatList);
    group->questionList = std::move(lists.questionList);
    group->topicList = std::move(lists.topicList);
    group->blankList = std::move(lists.blankList);
    return group;
}

// All exam elements share one map, so if there are several, the later value of a name wins.
PaperValues examValues(const PaperDocument& document) {
    PaperValues values;
    document.forEachElement("exam", [&](xmlNodePtr exam) { PaperDocument::addChildValues(exam, values); });
    return values;
}

} // namespace

std::shared_ptr<YCExamModel> YCResourceXMLParser::parserExamXmlWitPath(const std::filesystem::path& path) {
    return parseExamDire(PaperDocument::fromFile(path));
}

std::shared_ptr<YCExamModel> YCResourceXMLParser::parseExamDire(const PaperDocument& document) {
    std::vector<std::shared_ptr<YCExamGroupModel>> groups;
    // Groups are found at any depth, and one nested inside another becomes an entry of its own
    // after the outer one.
    document.forEachElement("group", [&](xmlNodePtr element) { groups.push_back(readGroup(element)); });
    return YCExamModel::initWhithDictionary(examValues(document), std::move(groups));
}

std::shared_ptr<YCEventModel> YCResourceXMLParser::parserEventXmlWithPath(const std::filesystem::path& path) {
    return parseEVentDire(PaperDocument::fromFile(path));
}

std::shared_ptr<YCEventModel> YCResourceXMLParser::parseEVentDire(const PaperDocument& document) {
    std::vector<std::shared_ptr<YCEventTimeModel>> events;
    document.forEachElement("time", [&](xmlNodePtr element) {
        PaperValues values;
        PaperDocument::addChildValues(element, values);
        events.push_back(std::make_shared<YCEventTimeModel>(YCEventTimeModel::initWhithDictionary(values)));
    });
    // The exam id of the time line comes from the exam element of the event document itself, and
    // sorting is left to the factory.
    return YCEventModel::initWhithDictionary(examValues(document), std::move(events));
}
