#pragma once

#include <cstddef>
#include <vector>

namespace assess {

// Large working blocks kept for the next assessment on the same thread. Every assessment asks for
// blocks of much the same sizes (its signals, feature matrices and the alignment's moves); memory
// given back to the system after one call would be faulted in and zeroed page by page again by the
// next, which cost as much as the assessment's arithmetic. Blocks of at least kMinBytes are kept,
// at most kMaxBytes in all, and handed out zeroed to a request they fit closely.
class BlockReserve {
public:
    static constexpr std::size_t kMinBytes = 16 * 1024;
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

    BlockReserve() = default;
    ~BlockReserve();  // frees every kept block
    BlockReserve(const BlockReserve&) = delete;
    BlockReserve& operator=(const BlockReserve&) = delete;

    struct Block {
        void* address = nullptr;
        std::size_t capacity = 0;  // bytes usable
    };

    // A zeroed block of at least `size` bytes: the smallest kept one holding `size` without wasting
    // more than half of it, else a new one (nullptr when the system has no memory), before which a
    // large request frees every kept block: a call keeps its peak memory as without the reserve.
    Block take(std::size_t size);
    // Keeps a block that take() gave out (or frees it when it is small or the reserve is full).
    void give(Block block);

    // Frees every kept block.
    void clear();

    std::size_t keptBytes() const { return keptBytes_; }
    std::size_t keptCount() const { return kept_.size(); }

    // The calling thread's reserve.
    static BlockReserve& thisThread();

private:
    std::vector<Block> kept_;
    std::size_t keptBytes_ = 0;
};

}  // namespace assess
