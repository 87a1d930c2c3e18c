#pragma once

#include "exams/paper/PaperDocument.h"
#include "exams/paper/YCEventModel.h"
#include "exams/paper/YCExamModel.h"

#include <filesystem>
#include <memory>

// Reads the two XML files of a paper package into their models. Stateless; any thread. A missing or
// malformed file gives models whose texts are "(null)" and whose lists are empty; nothing is reported.
class YCResourceXMLParser {
public:
    static std::shared_ptr<YCExamModel> parserExamXmlWitPath(const std::filesystem::path& path);
    static std::shared_ptr<YCExamModel> parseExamDire(const exams::PaperDocument& document);
    static std::shared_ptr<YCEventModel> parserEventXmlWithPath(const std::filesystem::path& path);
    static std::shared_ptr<YCEventModel> parseEVentDire(const exams::PaperDocument& document);
};
