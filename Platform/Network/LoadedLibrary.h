#pragma once
// A system library opened on first use rather than linked, so that a
// process that never needs it maps neither it nor the libraries it needs.
#include <string>

class LoadedLibrary {
 public:
  /// Opens `file` (a soname such as "libcurl.so.4"); `role` names the
  /// library in failures ("the HTTP client library"). The library stays
  /// loaded to the end of the process.
  LoadedLibrary(std::string role, const char* file);
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  /// Points `function` at the entry point `name` (null when missing). The
  /// first name missing makes the library unusable.
  template <class Function> void bind(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(entryPoint(name));
  }

  /// True when the library was opened and every entry point bound so far
  /// was found.
  bool usable() const { return failure_.empty(); }
  /// Why it cannot be used, naming it: "<role> <file> could not be loaded:
  /// <the loader's reason>" or "<role> <file> has no <name>"; empty when
  /// usable.
  const std::string& failure() const { return failure_; }

 private:
  void* entryPoint(const char* name);

  std::string description_;
  void* handle_ = nullptr;
  std::string failure_;
};
