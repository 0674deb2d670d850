#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// A large piece of memory taken straight from the system, as huge pages where
// the system has them. Fresh memory is paid for page by page when it is first
// touched, and on some machines (virtual ones above all) a small page costs so
// much that filling a few hundred megabytes takes longer than reading them
// from a file. Raises std::bad_alloc when the system has no room.
class TLargeBlock {
public:
    explicit TLargeBlock(std::size_t size);
    ~TLargeBlock();
    TLargeBlock(const TLargeBlock &) = delete;
    TLargeBlock &operator=(const TLargeBlock &) = delete;

    unsigned char *Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    // Gives back the pages past the first bytes; a huge page partly used
    // would otherwise stay whole.
    void Shrink(std::size_t bytes);

private:
    unsigned char *m_data = nullptr;
    std::size_t m_size = 0;
};

// Large amounts of memory straight from the system in huge pages (as
// TLargeBlock), small ones from the heap; given back with the same size.
void *AllocateLarge(std::size_t size);
void FreeLarge(void *memory, std::size_t size);
// What an allocation of size bytes takes.
std::size_t LargeAllocationBytes(std::size_t size);

// For containers that grow large at once, such as a list's entries for every
// card of an archive: a few huge pages instead of hundreds of small ones.
template <class T> struct TLargeAllocator {
    using value_type = T;
    TLargeAllocator() = default;
    template <class U> TLargeAllocator(const TLargeAllocator<U> &) {}
    T *allocate(std::size_t n) { return static_cast<T *>(AllocateLarge(n * sizeof(T))); }
    void deallocate(T *memory, std::size_t n) { FreeLarge(memory, n * sizeof(T)); }
    template <class U> bool operator==(const TLargeAllocator<U> &) const { return true; }
    template <class U> bool operator!=(const TLargeAllocator<U> &) const { return false; }
};
