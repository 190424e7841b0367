#pragma once
// A block of memory whose size only the settings file tells: a whole section
// as one read gives it, the file itself. Taken from the process heap
// (HeapAlloc under Windows, malloc natively) and freed once by its owner; the
// programs hold no heap containers, only these blocks, each for one edit of
// the open-with list at most.

#include <cstddef>
#include <utility>

// The platform's heap (heap_block_native.cpp, win32/heap_block_win32.cpp): a
// zeroed block, or null when there is no room.
void* HeapTake(std::size_t bytes);
void HeapGive(void* block);

class HeapBlock {
public:
    HeapBlock() = default;
    ~HeapBlock() { Free(); }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    HeapBlock(HeapBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    HeapBlock& operator=(HeapBlock&& other) noexcept {
        if (this != &other) {
            Free();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    // Replaces the block by a zeroed one of `count` items of T; false, and no
    // block, when the heap has no room for it.
    template <class T>
    bool Allocate(std::size_t count) {
        Free();
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) return false;
        std::size_t bytes = count * sizeof(T);
        data_ = HeapTake(bytes ? bytes : 1);
        size_ = data_ ? bytes : 0;
        return data_ != nullptr;
    }
    void Free() {
        if (data_) HeapGive(data_);
        data_ = nullptr;
        size_ = 0;
    }

    void* Data() const { return data_; }
    template <class T>
    T* As() const {
        return static_cast<T*>(data_);
    }
    template <class T>
    std::size_t Count() const {
        return size_ / sizeof(T);
    }
    std::size_t Bytes() const { return size_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};
