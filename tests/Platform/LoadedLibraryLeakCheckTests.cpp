// The sanitizer build's leak check at the end of a process that loaded a
// library with a thread-local block of its own (docs/build-time.md, "The
// leak check and the libraries loaded at run time").
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Network/LoadedLibrary.h"
#include "tests/ChildTestRun.h"
#include "tests/TestFolder.h"

namespace {

constexpr const char* kChildFlag = "VX_TEST_LEAK_CHECK_CHILD";
constexpr size_t kLeakedBytes = 4321;

/// The test library's thread-local slot, its block allocated as this thread
/// first uses it 16 bytes past a page boundary, where the runtime of g++ 12
/// took the allocator's header before it for the block's bounds. With the
/// allocator's quarantine off, the block of a size freed last is the next
/// one of that size handed out: the loader's. Null when it is elsewhere.
void** slotInABlockPastAPageBoundary(void** (*slot)()) {
  std::vector<void*> others;
  others.reserve(10000);
  std::uintptr_t placed = 0;
  while (placed == 0 && others.size() < others.capacity()) {
    void* block = std::malloc(sizeof(void*));
    if (reinterpret_cast<std::uintptr_t>(block) % 4096 == 16) placed = reinterpret_cast<std::uintptr_t>(block);
    else others.push_back(block);
  }
  for (void* block : others) std::free(block);
  std::free(reinterpret_cast<void*>(placed));
  void** held = slot();
  return placed != 0 && reinterpret_cast<std::uintptr_t>(held) == placed ? held : nullptr;
}

}  // namespace

// The leak check ends, scans that block (what it alone holds is no leak)
// and still fails the process on a leak.
TEST(LoadedLibraryLeakCheck, ABlockPastAPageBoundaryIsScannedAndALeakStillFails) {
  if (const char* mode = std::getenv(kChildFlag)) {
    LoadedLibrary library("the thread-local test library", VX_THREAD_LOCAL_LIBRARY);
    void** (*slot)() = nullptr;
    library.bind(slot, "vxThreadLocalSlot");
    ASSERT_TRUE(library.usable()) << library.failure();
    void** held = slotInABlockPastAPageBoundary(slot);
    ASSERT_NE(held, nullptr) << "the library's thread-local block was allocated elsewhere";
    *held = new int(1);
    if (std::string(mode) == "leaked") static_cast<void>(new char[kLeakedBytes]);
    return;
  }
  const char* inherited = std::getenv("ASAN_OPTIONS");
  const std::string options = (inherited ? std::string(inherited) + ":" : std::string()) +
                              "detect_leaks=1:quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
  struct Case {
    const char* mode;
    bool leaks;
  };
  for (const Case& c : {Case{"held", false}, Case{"leaked", true}}) {
    SCOPED_TRACE(c.mode);
    ScopedTestFolder folder("leak-check");
    std::filesystem::create_directories(folder.path);
    const ChildTestRun child =
        runCurrentTestAgain(std::string(kChildFlag) + "=" + c.mode + " ASAN_OPTIONS='" + options + "'", folder.path);
    EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
    EXPECT_EQ(child.output.find("LeakSanitizer has encountered a fatal error"), std::string::npos) << child.output;
    if (!c.leaks) {
      EXPECT_TRUE(child.passed()) << child.output;
      continue;
    }
    EXPECT_FALSE(WIFEXITED(child.status) && WEXITSTATUS(child.status) == 0);
    EXPECT_NE(child.output.find("SUMMARY: AddressSanitizer: " + std::to_string(kLeakedBytes) +
                                " byte(s) leaked in 1 allocation(s)."),
              std::string::npos)
        << child.output;
  }
}
#endif
