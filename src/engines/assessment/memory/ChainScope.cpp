#include "engines/assessment/memory/ChainScope.h"

namespace assess {

namespace {
ChainScope* g_innermost = nullptr;
}

ChainScope::ChainScope() : enclosing_(g_innermost) { g_innermost = this; }

ChainScope::~ChainScope() {
    chain_.releaseAll();  // into the thread's reserve, for the next call
    g_innermost = enclosing_;
}

ChainScope* ChainScope::innermost() { return g_innermost; }

}  // namespace assess
