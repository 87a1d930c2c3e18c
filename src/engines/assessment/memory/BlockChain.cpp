/*
 * Keeps every block it hands out on a linked chain of records, so that blocks can be freed one by
 * one or all together. Memory comes from the calling thread's BlockReserve and returns there on
 * release, while the destructor hands it to std::free. A failed allocation sets error_, and
 * allocate refuses all requests while it is set. The free functions at the end pick the chain:
 * that of the innermost ChainScope, or the process-wide one when there is no scope.
 */
#include "engines/assessment/memory/BlockChain.h"

#include <cstdlib>
#include <new>

#include "engines/assessment/memory/BlockReserve.h"
#include "engines/assessment/memory/ChainScope.h"

namespace assess {

BlockChain::~BlockChain() { dropAll(false); }

BlockChain::Record* BlockChain::insertRecord() {
    auto* record = new (std::nothrow) Record{nullptr, nullptr, 0, 0};
    if (record == nullptr) {
        return nullptr;
    }
    if (head_ == nullptr) {
        head_ = record;
    } else {
        // New records go in behind the head, so the first one stays in front: allocating A, B, C
        // leaves the order A, C, B, which is what blockAt counts along.
        record->next = head_->next;
        head_->next = record;
    }
    return record;
}

void* BlockChain::allocate(std::size_t size) {
    if (error_) {
        return nullptr;
    }
    const auto bytes = static_cast<std::int64_t>(size);
    // A negative limit means no limit. The test uses the requested size, not the capacity of the
    // block that the reserve supplies.
    if (limit_ >= 0 && memInUse_ + bytes > limit_) {
        error_ = true;
        return nullptr;
    }
    Record* record = insertRecord();
    const BlockReserve::Block block = record == nullptr ? BlockReserve::Block{} : BlockReserve::thisThread().take(size);
    if (block.address == nullptr) {
        error_ = true;  // the record (if any) stays on the chain with an empty address
        return nullptr;
    }
    record->block = block.address;
    record->size = size;
    record->capacity = block.capacity;
    totalMem_ += bytes;
    memInUse_ += bytes;
    if (totalMem_ > maxMem_) {
        maxMem_ = totalMem_;
    }
    return block.address;
}

void BlockChain::unlink(Record* previous, Record* record) {
    if (previous == nullptr) {
        head_ = record->next;
    } else {
        previous->next = record->next;
    }
    totalMem_ -= static_cast<std::int64_t>(record->size);
    memInUse_ -= static_cast<std::int64_t>(record->size);
    delete record;
}

bool BlockChain::release(void* block) {
    Record* previous = nullptr;
    for (Record* record = head_; record != nullptr; previous = record, record = record->next) {
        if (record->block == block) {
            // The reserve gets the capacity rather than the requested size, and the record must be
            // read here because unlink deletes it.
            BlockReserve::thisThread().give({block, record->capacity});
            unlink(previous, record);
            return true;
        }
    }
    return false;
}

void BlockChain::releaseAll() { dropAll(true); }

void BlockChain::dropAll(bool toReserve) {
    while (head_ != nullptr) {
        // The successor is saved first because the record is deleted before the chain moves on.
        Record* next = head_->next;
        if (toReserve)
            BlockReserve::thisThread().give({head_->block, head_->capacity});
        else
            std::free(head_->block);
        delete head_;
        head_ = next;
    }
}

bool BlockChain::owns(const void* block) const {
    for (const Record* record = head_; record != nullptr; record = record->next) {
        if (record->block == block) {
            return true;
        }
    }
    return false;
}

std::size_t BlockChain::blockCount() const {
    std::size_t n = 0;
    for (const Record* record = head_; record != nullptr; record = record->next) {
        ++n;
    }
    return n;
}

void* BlockChain::blockAt(std::size_t n) const {
    const Record* record = head_;
    for (; record != nullptr && n > 0; record = record->next) {
        --n;
    }
    return record == nullptr ? nullptr : record->block;
}

BlockChain& process_chain() {
    static BlockChain chain;
    return chain;
}

BlockChain& current_chain() {
    ChainScope* scope = ChainScope::innermost();
    return scope == nullptr ? process_chain() : scope->chain();
}

void* chain_malloc(std::size_t size) { return current_chain().allocate(size); }

void chain_free(void* block) {
    if (block == nullptr) {
        return;
    }
    // A block may come from an outer scope, so the search goes outwards from the innermost one,
    // then to the process chain. A block found on none of them goes to std::free, so it must have
    // come from malloc or a relative.
    for (ChainScope* scope = ChainScope::innermost(); scope != nullptr; scope = scope->enclosing()) {
        if (scope->chain().release(block)) {
            return;
        }
    }
    if (!process_chain().release(block)) {
        std::free(block);
    }
}

void free_all() { current_chain().releaseAll(); }

bool chain_error() { return current_chain().error(); }

}  // namespace assess
