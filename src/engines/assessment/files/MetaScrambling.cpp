/*
 * Holds the process-wide constants in a function-local static; configure() overwrites it in place,
 * so references already returned by current() change too.
 */
#include "engines/assessment/files/MetaScrambling.h"

namespace assess {

namespace {
MetaScrambling& Installed() {
    static MetaScrambling values;
    return values;
}
}  // namespace

const MetaScrambling& MetaScrambling::current() { return Installed(); }

void MetaScrambling::configure(const MetaScrambling& values) { Installed() = values; }

}  // namespace assess
