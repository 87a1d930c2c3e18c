#pragma once

#include <cstddef>
#include <cstdint>

namespace assess {

// A chain of tracked working blocks with running totals and a sticky error flag.
// Every working block of the assessment engine comes from a chain, so that an
// error exit can release everything at once. Blocks are zero-filled. Large blocks come from and
// go back to the thread's BlockReserve, so that the next call finds them faulted in.
//
// Chain order: the head is the oldest record; later records are inserted
// directly after the head, newest first.
class BlockChain {
public:
    BlockChain() = default;
    ~BlockChain();  // frees every block still on the chain (to the system, not the reserve)
    BlockChain(const BlockChain&) = delete;
    BlockChain& operator=(const BlockChain&) = delete;

    // A zeroed block of `size` bytes, or nullptr. Returns nullptr at once while
    // the error flag is set; a failed allocation sets it.
    void* allocate(std::size_t size);
    // Releases `block` when it is on this chain and returns true; otherwise
    // leaves it alone and returns false.
    bool release(void* block);
    // Releases every block and empties the chain; totals and error stay.
    void releaseAll();
    bool owns(const void* block) const;

    bool error() const { return error_; }
    // Clears the error flag (the flag is otherwise sticky for the chain's life).
    void clearError() { error_ = false; }
    // Caps the bytes held on the chain; an allocation beyond the cap fails like
    // a failed system allocation. Negative means no cap (the default).
    void setLimit(std::int64_t bytes) { limit_ = bytes; }

    std::int64_t totalMem() const { return totalMem_; }
    std::int64_t memInUse() const { return memInUse_; }
    std::int64_t maxMem() const { return maxMem_; }
    std::size_t blockCount() const;
    // The block held by the n-th record in chain order (0 = head), or nullptr.
    void* blockAt(std::size_t n) const;

private:
    struct Record {
        void* block;
        Record* next;
        std::size_t size;
        std::size_t capacity;  // of the block as the reserve gave it
    };
    Record* insertRecord();
    void unlink(Record* previous, Record* record);
    // Empties the chain, the blocks going back to the reserve or else to the system.
    void dropAll(bool toReserve);

    Record* head_ = nullptr;
    bool error_ = false;
    std::int64_t limit_ = -1;
    std::int64_t totalMem_ = 0;
    std::int64_t memInUse_ = 0;
    std::int64_t maxMem_ = 0;
};

// The chain the engine currently allocates from: the innermost live
// ChainScope's chain, or the process chain when no scope is open.
BlockChain& current_chain();
// The process chain (used outside any assessment call, e.g. for a meta file
// buffer that a caller reads before the call and keeps after it).
BlockChain& process_chain();

// Allocates a zeroed tracked block from the current chain, or nullptr.
void* chain_malloc(std::size_t size);
// Releases a tracked block: looked up in the current chain, then in the chains
// of the enclosing scopes, then in the process chain. An address found on no
// chain is still released with std::free. nullptr is ignored.
void chain_free(void* block);
// Releases every block of the current chain only.
void free_all();
// The error flag of the current chain.
bool chain_error();

}  // namespace assess
