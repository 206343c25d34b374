#include "base/pages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace orvi {

size_t PageSize()
{
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

void *PageReserve(size_t size)
{
    void *start =
        mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return start == MAP_FAILED ? nullptr : start;
}

bool PageCommit(void *start, size_t size)
{
    return mprotect(start, size, PROT_READ | PROT_WRITE) == 0;
}

void PageDecommit(void *start, size_t size)
{
    // A fresh inaccessible mapping in place drops the pages' contents and their memory at once.
    mmap(start, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0);
}

} // namespace orvi
