#include "cli/ReusedMemory.h"

#include <malloc.h>

namespace {

// Above any one file's buffers (a sidecar is refused beyond 4 MB), below what
// a whole table or dataset could take, which still gets pages of its own.
constexpr int MappedAbove = 32 * 1024 * 1024;
// Free memory beyond this is given back after all.
constexpr int KeptFree = 256 * 1024 * 1024;

} // namespace

void ReuseFreedMemory()
{
    // Setting either also stops glibc from moving them as it goes.
    mallopt(M_MMAP_THRESHOLD, MappedAbove);
    mallopt(M_TRIM_THRESHOLD, KeptFree);
}

void GiveBackFreedMemory()
{
    malloc_trim(0);
}
