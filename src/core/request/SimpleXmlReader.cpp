/*
 * Scans the text once from left to right and reports elements and text through callbacks, with a
 * stack of open element names to check nesting. Each turn of the loop consumes one run of text,
 * one comment or one tag. Callbacks fire during the scan, so a caller may already have received
 * events when the read ends in false.
 */
#include "core/request/SimpleXmlReader.h"

#include <vector>

namespace {

bool decodeEntities(std::string_view raw, std::string& out)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (std::size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            out += raw[i++];
            continue;
        }
        bool known = false;
        for (const auto& [name, value] : entities) {
            if (raw.substr(i).starts_with(name)) {
                out += value;
                i += std::string_view(name).size();
                known = true;
                break;
            }
        }
        // An ampersand that starts none of the five names fails the whole read, and that includes
        // numeric references such as &#65;.
        if (!known)
            return false;
    }
    return true;
}

std::string elementName(std::string_view tag)
{
    // Cuts before attributes or a closing slash, so "br/" gives "br"; with neither, end is npos
    // and the whole tag is taken.
    const std::size_t end = tag.find_first_of(" \t\r\n/");
    return std::string(tag.substr(0, end));
}

}  // namespace

bool SimpleXmlReader::read(std::string_view xml, const Handler& handler)
{
    std::vector<std::string> open;
    std::size_t i = 0;
    while (i < xml.size()) {
        if (xml[i] != '<') {
            const std::size_t next = xml.find('<', i);
            std::string text;
            // With no further '<', next is npos and substr clamps the large count to the rest of
            // the text.
            if (!decodeEntities(xml.substr(i, next - i), text))
                return false;
            if (!open.empty() && handler.text)
                handler.text(text);
            i = next == std::string_view::npos ? xml.size() : next;
            continue;
        }
        if (xml.substr(i).starts_with("<!--")) {
            const std::size_t close = xml.find("-->", i);
            if (close == std::string_view::npos)
                return false;
            i = close + 3;
            continue;
        }
        if (xml.substr(i).starts_with("<!"))
            return false;  // document types and entity declarations are not accepted
        const std::size_t close = xml.find('>', i);
        if (close == std::string_view::npos)
            return false;
        const std::string_view tag = xml.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag.starts_with("?"))
            continue;
        if (tag.starts_with("/")) {
            const std::string name = elementName(tag.substr(1));
            if (open.empty() || open.back() != name)
                return false;
            open.pop_back();
            if (handler.end)
                handler.end(name);
            continue;
        }
        const std::string name = elementName(tag);
        if (name.empty())
            return false;
        if (handler.start)
            handler.start(name);
        // A self-closed element gets start and end at once and never enters the stack.
        if (tag.ends_with("/")) {
            if (handler.end)
                handler.end(name);
        } else {
            open.push_back(name);
        }
    }
    // Names left on the stack are unclosed elements; empty input gives true.
    return open.empty();
}
