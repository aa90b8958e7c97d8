/*
 * A thread's numbers and its message statistics, in the room of one pointer
 * and a count: the part of a thread record that varies in size.
 */
#pragma once

#include <cstdint>
#include <new>

#include "platform/platform.h"

struct ThreadNumber {
    int32_t number = 0;
    int32_t message_count = 0;
};

struct MessageStats {
    DosDateTime first_date;
    DosDateTime last_date;
    int32_t message_count = 0;
    // The messages of the last session addressed to the user. They are
    // among the messages on disk, so only a thread with statistics has any.
    int32_t personal_count = 0;
    int64_t text_start = 0; // start of the thread's last run of messages
    int64_t text_end = 0;   // end of that run
    int64_t byte_count = 0;
};

// The numbers of a thread in merge order, and the thread's message
// statistics when the message file has its messages. Nearly every thread has
// one number and most have no statistics: that number is held in place and
// nothing is allocated, so a million threads cost no million allocations.
// Otherwise one heap block holds the statistics and all the numbers, so the
// record spends one pointer on both. Offers the vector operations the
// program uses.
class ThreadNumbers {
  public:
    ThreadNumbers() = default;
    ThreadNumbers(const ThreadNumbers& other) { *this = other; }
    ThreadNumbers(ThreadNumbers&& other) noexcept { take(other); }
    // Throws std::bad_alloc when a heap block cannot be had.
    ThreadNumbers& operator=(const ThreadNumbers& other) {
        if (this != &other) {
            release();
            for (const ThreadNumber& n : other)
                push_back(n);
            if (const MessageStats* s = other.stats()) add_stats() = *s;
        }
        return *this;
    }
    ThreadNumbers& operator=(ThreadNumbers&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~ThreadNumbers() { release(); }

    size_t size() const { return count_ & COUNT_MASK; }
    bool empty() const { return size() == 0; }
    ThreadNumber* begin() { return on_heap() ? store_.heap->numbers() : &store_.one; }
    const ThreadNumber* begin() const {
        return on_heap() ? store_.heap->numbers() : &store_.one;
    }
    ThreadNumber* end() { return begin() + size(); }
    const ThreadNumber* end() const { return begin() + size(); }
    ThreadNumber& operator[](size_t i) { return begin()[i]; }
    const ThreadNumber& operator[](size_t i) const { return begin()[i]; }
    ThreadNumber& front() { return begin()[0]; }
    const ThreadNumber& front() const { return begin()[0]; }
    ThreadNumber& back() { return begin()[size() - 1]; }
    const ThreadNumber& back() const { return begin()[size() - 1]; }
    // Drops the numbers and the statistics.
    void clear() { release(); }

    // Throws std::bad_alloc when a heap block cannot be had.
    void push_back(const ThreadNumber& n) {
        uint32_t count = uint32_t(size());
        if (count == COUNT_MASK) throw std::bad_alloc();
        if (!on_heap() && count == 0) {
            store_.one = n;
        } else {
            if (!on_heap() || count == store_.heap->room) move_to_block(count < 4 ? 4 : count * 2);
            store_.heap->numbers()[count] = n;
        }
        ++count_;
    }

    // The statistics, or null while the thread has none.
    const MessageStats* stats() const {
        return on_heap() && store_.heap->has_stats ? &store_.heap->stats : nullptr;
    }
    MessageStats* stats() {
        return on_heap() && store_.heap->has_stats ? &store_.heap->stats : nullptr;
    }
    // The statistics, made (all zero) if the thread had none. Throws
    // std::bad_alloc when a heap block cannot be had.
    MessageStats& add_stats() {
        if (!on_heap()) move_to_block(size() == 0 ? 1 : uint32_t(size()));
        Block& b = *store_.heap;
        if (!b.has_stats) {
            b.stats = MessageStats();
            b.has_stats = true;
        }
        return b.stats;
    }
    void drop_stats() {
        if (on_heap()) store_.heap->has_stats = false;
    }

  private:
    // The statistics, then room for `room` numbers.
    struct Block {
        MessageStats stats;
        uint32_t room = 0;
        bool has_stats = false;
        ThreadNumber* numbers() { return reinterpret_cast<ThreadNumber*>(this + 1); }
    };
    static_assert(sizeof(Block) % alignof(ThreadNumber) == 0);

    // The top bit of the count tells that the numbers are in a heap block.
    static constexpr uint32_t ON_HEAP = 0x80000000u;
    static constexpr uint32_t COUNT_MASK = ~ON_HEAP;
    bool on_heap() const { return (count_ & ON_HEAP) != 0; }

    // Moves the numbers (and statistics) to a new block with room for
    // `room` numbers, at least their count.
    void move_to_block(uint32_t room) {
        void* raw = ::operator new(sizeof(Block) + size_t(room) * sizeof(ThreadNumber));
        Block* block = new (raw) Block();
        block->room = room;
        ThreadNumber* to = block->numbers();
        uint32_t count = uint32_t(size());
        for (uint32_t i = 0; i < count; ++i)
            new (to + i) ThreadNumber(begin()[i]);
        if (on_heap()) {
            block->stats = store_.heap->stats;
            block->has_stats = store_.heap->has_stats;
            free_block(store_.heap);
        }
        store_.heap = block;
        count_ = count | ON_HEAP;
    }
    static void free_block(Block* block) {
        block->~Block();
        ::operator delete(block);
    }
    void release() {
        if (on_heap()) free_block(store_.heap);
        count_ = 0;
    }
    void take(ThreadNumbers& other) {
        store_ = other.store_;
        count_ = other.count_;
        other.count_ = 0;
    }

    union Store {
        ThreadNumber one;
        Block* heap;
        Store() : one() {}
    } store_;
    uint32_t count_ = 0;
};
