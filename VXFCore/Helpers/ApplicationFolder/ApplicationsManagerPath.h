#pragma once
// Where an application's files live beside its app description: the
// resource bundle "VXApplication.bundle" of the main bundle when the app
// ships one (shared by every application of the process), otherwise the
// folder named by the application's unique id in the documents folder.
//
// Inside it: "VXImageAssets" (one PNG per image asset, named by its unique
// id), "CustomFonts" (the font files) and "VXTagsManagerData.json".
//
// Nothing here reads the folder or creates it; only the documents folder
// itself is made when it is missing.
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSFileManager;
class NSURL;
class VXObject;

class ApplicationsManagerPath : public NSObject {
  VX_OBJECT_NAMED(ApplicationsManagerPath, NSObject, "VXFCore.ApplicationsManagerPath")
 public:
  ApplicationsManagerPath() = default;

  /// The user's documents folder, made when missing. A documents folder
  /// that cannot be had is a broken invariant.
  static Ref<NSURL> documentsFolderUrl(NSFileManager& fileManager);
  /// The application folder. Without the bundle, a unique id that could
  /// not stay a single folder name (empty, ".", "..", or holding "/" or a
  /// NUL) is refused with a broken invariant before it reaches a path.
  static Ref<NSURL> pathForApplication(const VXObject& application, NSFileManager& fileManager);
  /// The application folder with "VXImageAssets" appended.
  static Ref<NSURL> imageAssetFolderURL(const VXObject& application, NSFileManager& fileManager);
  /// The file-system path of an image asset's file: "<unique id>.png" in
  /// the image asset folder. The unique id must be a single file name, as
  /// above.
  static std::string pathForImageAssetUniqueId(std::string_view uniqueId, const VXObject& application,
                                               NSFileManager& fileManager);

  /// Whether `name` can be used as one path component: not empty, not "."
  /// or "..", and holding neither "/" nor NUL.
  static bool isSafePathComponent(std::string_view name);
  /// The file-system path of a file URL; a URL without a decodable path is
  /// a broken invariant.
  static std::string filePath(const NSURL& url);

  static void declareRuntimeFace(objc::ClassDeclaration<ApplicationsManagerPath>& d);
};
