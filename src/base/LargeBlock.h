#pragma once

#include <cstddef>

// A large piece of memory taken straight from the system (mmap) in huge
// pages where the system has them (madvise(MADV_HUGEPAGE), transparent huge
// pages). Fresh memory is paid for page by page when it is first touched, and
// on some machines (virtual ones above all) a small page costs so much that
// filling a few hundred megabytes takes longer than reading them from a file.
// Raises std::bad_alloc when the system has no room.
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
