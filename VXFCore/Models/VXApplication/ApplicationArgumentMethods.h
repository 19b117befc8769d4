#pragma once
// The selectors of classes below the application that take the application
// as an argument: categories declared here, with it, so that the runtime
// checks that argument against the application's class while the classes
// themselves know the application only as the running one
// (VXCurrentApplication).
#include "Platform/Runtime/ClassDeclaration.h"

class ArchivedMergedVXObjectsIndexer;
class CustomFontsHelper;
class VXImageAsset;
class VXTagsManager;
template <class T> class VXClassDeclaration;

/// "initWithApplication:".
struct ArchivedMergedVXObjectsIndexerApplicationMethods {
  static void declareRuntimeFace(objc::ClassDeclaration<ArchivedMergedVXObjectsIndexer>& d);
};

/// "initWithApplication:fileManager:" and
/// "initWithJsonDictionary:application:fileManager:".
struct CustomFontsHelperApplicationMethods {
  static void declareRuntimeFace(objc::ClassDeclaration<CustomFontsHelper>& d);
};

/// "initWithApplication:fileManager:".
struct VXTagsManagerApplicationMethods {
  static void declareRuntimeFace(objc::ClassDeclaration<VXTagsManager>& d);
};

/// The class method "getUIImageForVXImageAsset:inApplication:fileManager:".
struct VXImageAssetApplicationMethods {
  static void declareRuntimeFace(VXClassDeclaration<VXImageAsset>& d);
};
