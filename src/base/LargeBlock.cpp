#include "base/LargeBlock.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t PageSize()
{
    static const auto size = std::size_t(::sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t RoundUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// Pages of the system, at a huge page's boundary when there are enough of
// them for one: ask for one huge page more and give back what lies before
// and after. size is a whole number of pages.
void *MapPages(std::size_t size)
{
    const bool huge = size >= kHugePage;
    const std::size_t asked = huge ? size + kHugePage : size;
    void *memory = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<unsigned char *>(memory);
    if (huge) {
        const auto address = reinterpret_cast<std::uintptr_t>(start);
        unsigned char *aligned = start + (RoundUp(address, kHugePage) - address);
        if (aligned > start)
            ::munmap(start, std::size_t(aligned - start));
        const std::size_t after = asked - std::size_t(aligned - start) - size;
        if (after > 0)
            ::munmap(aligned + size, after);
        start = aligned;
#if defined(MADV_HUGEPAGE)
        ::madvise(start, size, MADV_HUGEPAGE);
#endif
    }
    return start;
}

} // namespace

TLargeBlock::TLargeBlock(std::size_t size)
{
    m_size = RoundUp(size == 0 ? 1 : size, PageSize());
    m_data = static_cast<unsigned char *>(MapPages(m_size));
}

TLargeBlock::~TLargeBlock()
{
    ::munmap(m_data, m_size);
}

void TLargeBlock::Shrink(std::size_t bytes)
{
    const std::size_t kept = RoundUp(bytes == 0 ? 1 : bytes, PageSize());
    if (kept < m_size && ::munmap(m_data + kept, m_size - kept) == 0)
        m_size = kept;
}
