// The process's heap settings, made when the platform library is loaded,
// before any of the app's code runs (see docs/launch.md for the figures).
//
// glibc's defaults suit programs that want memory back in the system's
// hands quickly. The runtime instead allocates many small objects in waves
// (an app description read into objects, a screen built, a user function
// run, a layout solved) and frees them again: with the defaults every wave
// ends with the top of the heap given back and the next wave pays a page
// fault for each page it takes again, and every block above 128 KB (the
// text of an app description, a solver's tableau) is a fresh mapping.
// Kept memory is reused instead; what is never touched costs nothing.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kHugePage = 2 << 20;

// (Sanitizer builds replace the allocator, which then ignores these.)
[[gnu::constructor]] void tuneHeap() {
  // Freed memory at the top of the heap is kept up to 64 MB.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // The heap grows 16 MB at a time (address space only until touched).
  mallopt(M_TOP_PAD, 16 << 20);
  // Blocks up to 32 MB (the most glibc allows) come from the heap.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // The first part of the heap is taken in 2 MB pages where the system
  // allows them on request: an app description's objects then cost a few
  // faults instead of one for every 4 KB.
  //
  // The heap starts wherever the system put the break, so up to 2 MB of it
  // would come before the first 2 MB boundary, in 4 KB pages: a one-screen
  // app's whole heap, at a fault each. The break is first moved up to the
  // boundary, less one page (address space only, never touched): the
  // allocator takes the moved break as it takes another's use of it, and
  // writes its own headers in that page, so the first 2 MB page stays
  // untouched until it is asked for. The little it had left below is used
  // up first.
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  if (auto start = reinterpret_cast<uintptr_t>(sbrk(0)); start != static_cast<uintptr_t>(-1) && page < kHugePage) {
    uintptr_t target = ((start + kHugePage - 1) & ~(kHugePage - 1)) - page;
    if (target < start) target += kHugePage;
    sbrk(static_cast<intptr_t>(target - start));
  }
  const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
  void* block = std::malloc(8 << 20);
  const auto after = reinterpret_cast<uintptr_t>(sbrk(0));
  const uintptr_t first = (before + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = after & ~(kHugePage - 1);
  if (block && last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::free(block);
}

}  // namespace
