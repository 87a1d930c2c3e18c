/*
 * Reads a homework array into records and offers a separate helper that blanks out mark-up;
 * parse() does not call it.
 */
#include "core/request/OtherHomeworkDataParser.h"

#include "core/request/OtherHomeworkInfo.h"

namespace {

// The search resumes after the inserted text, so it never matches its own output. The piece must
// not be empty; filtrateHTML() passes at least "<>".
void replaceAll(std::string& text, const std::string& piece, const std::string& by)
{
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + by.size()))
        text.replace(at, piece.size(), by);
}

}  // namespace

std::string OtherHomeworkDataParser::filtrateHTML(const std::string& text)
{
    std::string result = text;
    std::size_t at = 0;
    // Tags are found in the untouched text and replaced in the copy, so positions stay valid:
    // "a<b>c<b>d" gives "a c d". An unclosed "<" ends the scan.
    while (at < text.size()) {
        const std::size_t open = text.find('<', at);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('>', open);
        if (close == std::string::npos)
            break;
        replaceAll(result, text.substr(open, close - open + 1), " ");
        at = close + 1;
    }
    return result;
}

void OtherHomeworkDataParser::parse()
{
    // Quotes are swapped before "@" becomes an apostrophe; the other order would turn that
    // apostrophe into a quote.
    std::optional<nlohmann::json> array = readShape(true, withApostrophes(replyText()));
    if (!array)
        return;
    auto list = std::make_shared<OtherHomeworkInfo::List>();
    for (const nlohmann::json& item : *array)
        if (item.is_object())
            list->push_back(OtherHomeworkInfo::fromDictionary(item));
    setResultObject(list);
    parserFinish();
}
