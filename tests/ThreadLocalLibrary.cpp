// A library loaded at run time with a thread-local block of its own, one
// pointer, that the loader allocates as each thread first uses it: for the
// test of the leak check over such blocks
// (tests/Platform/LoadedLibraryLeakCheckTests.cpp).
namespace {

thread_local void* slot = nullptr;

}  // namespace

extern "C" void** vxThreadLocalSlot() { return &slot; }
