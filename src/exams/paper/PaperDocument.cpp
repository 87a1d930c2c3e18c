/*
 * Turns the bytes of an XML file into a libxml2 tree held by a shared pointer, and walks that tree
 * for callers. fromFile checks the size and passes the bytes to fromBytes, which keeps the tree
 * only when the parse was whole and met no DOCTYPE. forEachElement then finds nodes, and the
 * static helpers read a single node; nodes belong to the tree, so a PaperDocument that owns it
 * must outlive their use.
 */
#include "exams/paper/PaperDocument.h"

#include "platform/foundation/Log.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace exams {
namespace {

constexpr const char* kLogTag = "PaperDocument";

// Set when the parser of this thread met "<!DOCTYPE" (a parse runs on one thread from start to end).
thread_local bool metDoctype = false;

// Called when the parser meets "<!DOCTYPE": stop before any declaration is read.
void refuseDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
    metDoctype = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

// Visits an element before its children and those before its next sibling, so a match nested
// inside another match is visited too. The recursion is as deep as the nesting, which libxml2
// bounds because XML_PARSE_HUGE is not among the options.
void walk(xmlNodePtr node, const std::string& name, const std::function<void(xmlNodePtr)>& visit) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) continue;
        if (name == reinterpret_cast<const char*>(node->name)) visit(node);
        walk(node->children, name, visit);
    }
}

} // namespace

PaperDocument PaperDocument::fromFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxFileBytes) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromBytes(bytes);
}

PaperDocument PaperDocument::fromBytes(std::string_view bytes) {
    PaperDocument document;
    if (bytes.size() > kMaxFileBytes) return document;
    xmlParserCtxtPtr parser = xmlNewParserCtxt();
    if (!parser) return document;
    // The flag outlives a parse, so without this reset one refused file would make later parses on
    // this thread fail too.
    metDoctype = false;
    // The handler must be in place before the read; it receives the parser context as its first
    // argument, which is what refuseDoctype casts back.
    parser->sax->internalSubset = refuseDoctype;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlCtxtReadMemory(parser, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
    // A parse stopped by a limit (a text node above the parser's bound) is no whole document either.
    const bool whole = parser->wellFormed != 0 && parser->errNo == XML_ERR_OK;
    xmlFreeParserCtxt(parser);
    if (!doc || !whole || metDoctype || doc->intSubset || doc->extSubset) {
        if (metDoctype) fnd::Log::info(kLogTag, "Refused a paper file with a DOCTYPE");
        // No shared pointer owns the tree yet, so a refused one is freed by hand.
        if (doc) xmlFreeDoc(doc);
        return document;
    }
    document.doc_ = std::shared_ptr<_xmlDoc>(doc, xmlFreeDoc);
    return document;
}

void PaperDocument::forEachElement(const std::string& name, const std::function<void(_xmlNode*)>& visit) const {
    if (doc_) walk(doc_->children, name, visit);
}

void PaperDocument::forEachChild(_xmlNode* element,
                                 const std::function<void(const std::string& name, _xmlNode* child)>& visit) {
    for (xmlNodePtr child = element->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE) visit(reinterpret_cast<const char*>(child->name), child);
}

// Joins the text of all descendants: a title holding "a" and a nested element with "b" gives "ab".
// The buffer belongs to the caller, so it is copied and then freed with xmlFree.
std::string PaperDocument::textOf(_xmlNode* node) {
    xmlChar* content = xmlNodeGetContent(node);
    if (!content) return "";
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Entries already in the map stay unless a child has the same name, so one map can gather several
// elements.
void PaperDocument::addChildValues(_xmlNode* element, PaperValues& values) {
    forEachChild(element, [&](const std::string& name, _xmlNode* child) { values[name] = textOf(child); });
}

} // namespace exams
