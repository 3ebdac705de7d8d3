/*
 * Gives out heap blocks below one huge page and anonymous mappings from there up; the deleter
 * picks the matching release by its stored size.
 */
#include "viewer/file/index_memory.h"

#include <sys/mman.h>

#include <new>

#include "viewer/file/huge_pages.h"

namespace viewer {

void IndexBlockFree::operator()(char* block) const {
    if (lent) return;
    if (size >= huge_page) {
        munmap(block, size);
    } else {
        delete[] block;
    }
}

IndexBlock index_block(std::size_t size, bool huge) {
    if (size < huge_page) return IndexBlock(new char[size], IndexBlockFree{size});
    // Rounded before the deleter stores it, so that munmap covers the whole mapping: 3 MiB becomes
    // 4 MiB.
    size = rounded_up(size, huge_page);
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge) (void)madvise(block, size, MADV_HUGEPAGE);  // only advice, as for the arena
#endif
    return IndexBlock(static_cast<char*>(block), IndexBlockFree{size});
}

}  // namespace viewer
