#include "engines/assessment/memory/BlockReserve.h"

#include <cstdlib>
#include <cstring>

namespace assess {

BlockReserve::~BlockReserve() { clear(); }

void BlockReserve::clear() {
    for (const Block& block : kept_) std::free(block.address);
    kept_.clear();
    keptBytes_ = 0;
}

BlockReserve::Block BlockReserve::take(std::size_t size) {
    const std::size_t bytes = size == 0 ? 1 : size;
    auto best = kept_.end();
    if (bytes >= kMinBytes) {
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if (it->capacity >= bytes && it->capacity - bytes <= bytes &&
                (best == kept_.end() || it->capacity < best->capacity))
                best = it;
        }
    }
    if (best == kept_.end()) {
        // A size the reserve has not seen: the kept blocks go back to the system first, so that it
        // can serve this one from their room, as it would have without the reserve.
        if (bytes >= kMinBytes) clear();
        return Block{std::calloc(1, bytes), bytes};
    }
    const Block block = *best;
    kept_.erase(best);
    keptBytes_ -= block.capacity;
    std::memset(block.address, 0, bytes);
    return block;
}

void BlockReserve::give(Block block) {
    if (block.address == nullptr) return;
    if (block.capacity < kMinBytes || keptBytes_ + block.capacity > kMaxBytes) {
        std::free(block.address);
        return;
    }
    kept_.push_back(block);
    keptBytes_ += block.capacity;
}

BlockReserve& BlockReserve::thisThread() {
    thread_local BlockReserve reserve;
    return reserve;
}

}  // namespace assess
