/*
 * Turns the numeric list type into its upper-case text name.
 */
#include "core/BookListParameter.h"

std::string BookListParameter::typeString() const {
    if (type == 1 || type == 2) return "NEWS";
    return type == 3 ? "FAVORITE" : "";
}
