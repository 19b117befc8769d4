/*
 * Builds URLs and paths for an application's files. A bundled VXApplication.bundle is preferred;
 * otherwise the folder in the documents directory named by the application's unique id is used.
 * Ids are checked to be single path components before they are joined, and every failure stops
 * with fatalError.
 */
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/VXObject/VXObject.h"

Ref<NSURL> ApplicationsManagerPath::documentsFolderUrl(NSFileManager& fileManager) {
  const std::string documents = fileManager.documentsDirectory();
  bool isDirectory = false;
  // Stops when nothing exists at the documents path, or when what exists there is not a directory.
  if (!fileManager.fileExistsAtPath(documents, &isDirectory) || !isDirectory)
    fatalError("The documents folder \"" + documents + "\" cannot be made");
  return NSURL::fileURLWithPath(documents);
}

Ref<NSURL> ApplicationsManagerPath::pathForApplication(const VXObject& application, NSFileManager& fileManager) {
  // When the bundle exists, it is returned for every application, and the unique id is never
  // checked.
  if (auto bundle = NSBundle::mainBundle()->URLForResource("VXApplication", "bundle")) return bundle;
  const std::string& uniqueId = application.uniqueId();
  if (!isSafePathComponent(uniqueId)) fatalError("The application unique id \"" + uniqueId + "\" cannot name a folder");
  return documentsFolderUrl(fileManager)->URLByAppendingPathComponent(uniqueId);
}

Ref<NSURL> ApplicationsManagerPath::imageAssetFolderURL(const VXObject& application, NSFileManager& fileManager) {
  return pathForApplication(application, fileManager)->URLByAppendingPathComponent("VXImageAssets");
}

std::string ApplicationsManagerPath::pathForImageAssetUniqueId(std::string_view uniqueId, const VXObject& application,
                                                               NSFileManager& fileManager) {
  if (!isSafePathComponent(uniqueId))
    fatalError("The image asset unique id \"" + std::string(uniqueId) + "\" cannot name a file");
  // Example: id "a1" gives "<application folder>/VXImageAssets/a1.png".
  return filePath(*imageAssetFolderURL(application, fileManager)) + "/" + std::string(uniqueId) + ".png";
}

bool ApplicationsManagerPath::isSafePathComponent(std::string_view name) {
  // The view is built with length 2 so it holds both '/' and NUL; a plain "/\0" literal would end
  // at the NUL.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::string ApplicationsManagerPath::filePath(const NSURL& url) {
  auto path = url.path();
  // A URL whose path() answers none stops here rather than becoming an empty path.
  if (!path) fatalError("The URL \"" + url.absoluteString() + "\" has no file path");
  return path->UTF8String();
}

void ApplicationsManagerPath::declareRuntimeFace(objc::ClassDeclaration<ApplicationsManagerPath>& d) {
  // A plain instance holds nothing: what the class offers are its class functions.
  d.method("init", &ApplicationsManagerPath::selfRef);
}
