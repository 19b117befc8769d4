#pragma once
// How the backend comes into a process that does not link it: the app sets
// a loader, and reading an application whose information names a backend
// project runs it, before the application's backend hooks are called. A
// process without a loader (one that links the backend) runs nothing.
#include <functional>

class VXApplicationBackendLoader {
 public:
  using Loader = std::function<void()>;
  static void setLoader(Loader loader);
  /// Runs the loader, if any (it is its own to run only once).
  static void applicationNeedsBackend();
};
