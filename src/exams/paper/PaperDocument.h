#pragma once

#include "exams/paper/PaperValues.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct _xmlDoc;
struct _xmlNode;

namespace exams {

// One XML file of a paper, read with libxml2 so that a hostile file reads nothing: no network, no entity
// substitution, no external DTD, the parser's size limits kept; a document with a DOCTYPE is refused as
// malformed before its declarations are read. A missing, unreadable or malformed file gives an empty
// document, in which every query finds nothing.
class PaperDocument {
public:
    // Files above this size are not read (a paper's XML files are far smaller; libxml2 itself lets a
    // single text grow without bound).
    static constexpr std::uintmax_t kMaxFileBytes = 16ull << 20;

    static PaperDocument fromFile(const std::filesystem::path& path);
    static PaperDocument fromBytes(std::string_view bytes);

    bool isEmpty() const { return doc_ == nullptr; }

    // Every element of that name, wherever it stands, in document order.
    void forEachElement(const std::string& name, const std::function<void(_xmlNode*)>& visit) const;

    // The name and whole text of every child element, in order.
    static void forEachChild(_xmlNode* element, const std::function<void(const std::string& name, _xmlNode* child)>& visit);
    static std::string textOf(_xmlNode* node);
    // Child element name to text; later values replace earlier ones.
    static void addChildValues(_xmlNode* element, PaperValues& values);

private:
    std::shared_ptr<_xmlDoc> doc_;
};

} // namespace exams
