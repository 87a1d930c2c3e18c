// libFuzzer target: test papers. An input that starts with "<" is one XML file, read as exam.xml
// and as event.xml; any other input is a paper package, unpacked as the paper list does, checked,
// and its files read. Whatever the package holds, nothing may be written outside the paper's
// folder, no link may be made, and a refused package leaves no folder.
#include "ScratchFolder.h"

#include "exams/paper/PaperDocument.h"
#include "exams/paper/PaperPackage.h"
#include "exams/paper/YCResourceXMLParser.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace {

void readXml(std::string_view bytes)
{
    const auto document = exams::PaperDocument::fromBytes(bytes);
    const auto exam = YCResourceXMLParser::parseExamDire(document);
    for (const auto& group : exam->groupList)
        for (const auto& choice : group->chooseList)
            if (choice.chooseItemsArray.size() < 3 || choice.chooseItemsArray.size() > 5)
                std::abort();
    const auto events = YCResourceXMLParser::parseEVentDire(document);
    for (std::size_t i = 1; i < events->media.size(); ++i)
        if (events->media[i - 1]->start < events->media[i]->start)
            std::abort();  // not in descending order
}

void readPackage(const fuzz::ScratchFolder& scratch, std::string_view bytes)
{
    const auto documents = scratch.path() / "Documents";
    std::filesystem::create_directories(documents);
    scratch.write("Documents/7.zip", bytes);
    PaperPackage::open(documents, "7");
    const bool unpacked = std::filesystem::is_directory(documents / "7");
    if (unpacked)
        YCResourceXMLParser::parserEventXmlWithPath(documents / "7" / "event.xml");
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.path())) {
        if (entry.is_symlink())
            std::abort();
        const auto relative = entry.path().lexically_relative(scratch.path()).generic_string();
        if (relative != "Documents" && relative != "Documents/7.zip" && relative != "Documents/7" &&
            !relative.starts_with("Documents/7/"))
            std::abort();  // an entry escaped the paper's folder, or a work folder was left
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFolder scratch;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes.front() == '<') {
        readXml(bytes);
        return 0;
    }
    scratch.clear();
    readPackage(scratch, bytes);
    return 0;
}
