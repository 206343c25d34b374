// Address space reserved without memory behind it, and pages given memory and taken back.
#pragma once

#include <cstddef>

namespace orvi {

// The system's page size: the unit of PageCommit and PageDecommit.
size_t PageSize();

// Reserves `size` bytes of address space that may not be touched yet; null on failure.
void *PageReserve(size_t size);

// Gives whole pages of a reserved stretch zeroed memory to read and write; false on failure.
bool PageCommit(void *start, size_t size);

// Takes the memory of whole committed pages back; touching them again faults.
void PageDecommit(void *start, size_t size);

} // namespace orvi
