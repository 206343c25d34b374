#include "base/pages.h"

#include <windows.h>

namespace orvi {

size_t PageSize()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwPageSize;
}

void *PageReserve(size_t size)
{
    return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
}

bool PageCommit(void *start, size_t size)
{
    return VirtualAlloc(start, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

void PageDecommit(void *start, size_t size)
{
    VirtualFree(start, size, MEM_DECOMMIT);
}

} // namespace orvi
