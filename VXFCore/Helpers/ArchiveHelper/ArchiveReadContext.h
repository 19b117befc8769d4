#pragma once
// Where the archive reader is while it builds an object of the app
// description: the archived object it started from (found by its unique id)
// and the objects nested in it that it is reading, each under the key that
// leads to it. A broken invariant that stops such a read leaves it saying
// what and where, after the report it was raised with:
//
//   Unexpectedly found nil while unwrapping an Optional value under "alpha",
//   in VXView VXView_B at VXViewController_1/rootVXView/subviews/0
//
// An object read on its own, outside an archived object, reports as the
// platform does, with nothing added.
#include <string>
#include <string_view>
#include <utility>

#include "Platform/Runtime/Errors.h"

class NSDictionary;

/// A broken invariant of reading an archived object; its message says
/// which object it stopped in.
class ArchiveReadError : public BrokenInvariant {
 public:
  using BrokenInvariant::BrokenInvariant;
};

class ArchiveReadContext {
 public:
  /// Runs `read`, which builds the archived object stored under `key` (its
  /// unique id) from `json`.
  template <class F>
  static decltype(auto) readArchivedObject(const NSDictionary& json, std::string_view key, F&& read) {
    return reading(json, key, true, std::forward<F>(read));
  }

  /// Runs `read`, which builds the object that `json` describes under `key`
  /// (a key path, "subviews/2") of the object being read. Outside an
  /// archived object it only runs `read`.
  template <class F> static decltype(auto) readNested(const NSDictionary& json, std::string_view key, F&& read) {
    if (!isReading()) return std::forward<F>(read)();
    return reading(json, key, false, std::forward<F>(read));
  }

  /// Stops the read with `report` (a platform report, such as a forced
  /// unwrap of nothing) for `key` of the object being read.
  [[noreturn]] static void failOnKey(const std::string& report, std::string_view key);

 private:
  class Frame {
   public:
    Frame(const NSDictionary& json, std::string_view key, bool archived);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
  };
  template <class F>
  static decltype(auto) reading(const NSDictionary& json, std::string_view key, bool archived, F&& read) {
    const Frame frame(json, key, archived);
    try {
      return std::forward<F>(read)();
    } catch (const BrokenInvariant&) { rethrowLocated(); }
  }
  static bool isReading();
  /// Rethrows the broken invariant being handled as an ArchiveReadError
  /// naming the object being read (one that already names it passes).
  [[noreturn]] static void rethrowLocated();
};
