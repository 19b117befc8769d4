// The options of the sanitizers' runtime that every program of the
// sanitizer build needs, however it is started: the runtime asks the
// program for them as it starts, before main, and reads ASAN_OPTIONS after
// them, so the environment can still set each one otherwise. Compiled into
// each executable of the build (the top-level CMakeLists.txt), where the
// runtime looks for them.
//
// intercept_tls_get_addr=0: the runtime of g++ 13 and older notes the
// thread-local block of a library loaded at run time (dlopen) when a thread
// first uses it, for the leak check to scan. Since glibc 2.25 the loader
// takes that block from malloc, which that runtime no longer recognises: it
// notes the block with no size, unless the block starts 16 bytes past a
// page boundary, where it takes the two words before it for the bounds of
// a layout older glibc had. Those are the allocator's own header of the
// block (its size and the allocation's stack number), and the leak
// checker's tracer dies reading there at the process's end. Where a block
// lands depends on every allocation before it, down to the length of the
// checkout's path. Without the notes the leak check still scans each
// block: the loader allocated it, and what the loader allocated counts as
// reachable (docs/build-time.md, "The leak check and the libraries loaded
// at run time").
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
