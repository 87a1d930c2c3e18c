#pragma once

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

// Opens a fresh block chain for one assessment call. While the scope lives,
// chain_malloc, free_all and chain_error work on its chain only, so a failed
// allocation or a release-all in one call never touches another call or the
// blocks a caller holds. Closing the scope releases every block still on its
// chain and makes the enclosing chain current again. Scopes nest.
class ChainScope {
public:
    ChainScope();
    ~ChainScope();
    ChainScope(const ChainScope&) = delete;
    ChainScope& operator=(const ChainScope&) = delete;

    BlockChain& chain() { return chain_; }
    ChainScope* enclosing() const { return enclosing_; }

    // The innermost live scope, or nullptr.
    static ChainScope* innermost();

private:
    BlockChain chain_;
    ChainScope* enclosing_;
};

}  // namespace assess
