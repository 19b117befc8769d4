/*
 * A bundle rooted at a directory path, with resources looked up beneath it. The main bundle is
 * made on first use from the executable's directory (read through /proc/self/exe), or from the
 * current directory when that link cannot be read. A mutex guards the slot, so setMainBundlePath
 * can replace it while others read it. Resource lookup joins name and type under the root,
 * refusing absolute names and ".." parts. infoDictionary has no keys.
 */
#include "Platform/Foundation/NSBundle.h"

#include <filesystem>
#include <mutex>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSURL.h"

namespace fs = std::filesystem;

namespace {

std::mutex mainBundleMutex;

Ref<NSBundle>& mainBundleSlot() {
  // Made once; every caller reaches this while holding mainBundleMutex.
  static Ref<NSBundle> bundle = [] {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return std::make_shared<NSBundle>(error ? fs::current_path(error).string() : executable.parent_path().string());
  }();
  return bundle;
}

}  // namespace

Ref<NSBundle> NSBundle::mainBundle() {
  std::lock_guard lock(mainBundleMutex);
  return mainBundleSlot();
}

void NSBundle::setMainBundlePath(std::string path) {
  // The bundle is built before the lock, so the lock covers only the swap; callers already holding
  // the old bundle keep it.
  auto bundle = std::make_shared<NSBundle>(std::move(path));
  std::lock_guard lock(mainBundleMutex);
  mainBundleSlot() = std::move(bundle);
}

Ref<NSBundle> NSBundle::bundleWithPath(const std::string& path) {
  std::error_code error;
  // An empty path, a path that is not a directory, or a failed check gives none.
  if (path.empty() || !fs::is_directory(path, error)) return nullptr;
  return std::make_shared<NSBundle>(path);
}

std::optional<std::string> NSBundle::pathForResource(std::string_view name, std::string_view type) const {
  // "png" and ".png" name the same type.
  if (!type.empty() && type.front() == '.') type.remove_prefix(1);
  if (name.empty() || name.find('\0') != std::string_view::npos || type.find('\0') != std::string_view::npos ||
      type.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string fileName(name);
  if (!type.empty()) fileName.append(".").append(type);
  const fs::path relative(fileName);
  if (relative.is_absolute()) return std::nullopt;
  // "../secret" has a ".." part and gives none, as an absolute "/etc/x" does above.
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  const fs::path full = fs::path(path_) / relative;
  std::error_code error;
  // An error while checking counts as missing.
  if (!fs::exists(full, error)) return std::nullopt;
  // "." parts are dropped: "./a" under the root reads as root/a.
  return full.lexically_normal().string();
}

Ref<NSURL> NSBundle::URLForResource(std::string_view name, std::string_view extension) const {
  const auto path = pathForResource(name, extension);
  return path ? NSURL::fileURLWithPath(*path) : nullptr;
}

// A new empty dictionary on every call.
Ref<NSDictionary> NSBundle::infoDictionary() const { return std::make_shared<NSDictionary>(); }
