#pragma once
// A folder of resources: the app's main bundle, or one inside it such as
// "VXApplication.bundle". Resources sit directly in the folder (or in
// subfolders of it): the resource path is the bundle path.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class NSURL;

class NSBundle : public NSObject {
  VX_OBJECT(NSBundle, NSObject)
 public:
  explicit NSBundle(std::string path) : path_(std::move(path)) {}

  /// The app's bundle: the folder set with setMainBundlePath, by default the
  /// folder of the running executable.
  static Ref<NSBundle> mainBundle();
  static void setMainBundlePath(std::string path);
  /// The bundle at a folder, or none when there is no folder there.
  static Ref<NSBundle> bundleWithPath(const std::string& path);

  const std::string& bundlePath() const { return path_; }
  const std::string& resourcePath() const { return path_; }

  /// The path of resource "name.type" (type empty or none: `name` is the
  /// whole file name; a leading "." of the type is ignored), or none when
  /// there is no such file or folder. Names may go into subfolders but
  /// never out of the bundle: absolute names and ".." are refused.
  std::optional<std::string> pathForResource(std::string_view name, std::string_view type = {}) const;
  /// The same as a file URL, or none.
  Ref<NSURL> URLForResource(std::string_view name, std::string_view extension = {}) const;
  /// The bundle's information; bundles here carry none, so it is empty.
  Ref<NSDictionary> infoDictionary() const;

 private:
  std::string path_;
};
