/*
 * Escapes text in a single pass over the input, so the "&" of an entity just written is not
 * escaped again.
 */
#include "core/MarkupText.h"

std::string MarkupText::escaped(const std::string& text)
{
    std::string out;
    for (const char ch : text) {
        switch (ch) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += ch;
        }
    }
    return out;
}
