#pragma once
// Editor hook on the application (runtime protocol
// "VXApplicationFavoriteElementsDelegate") for the editor's favourite
// elements. Nothing in this system adopts it.
#include "Platform/Runtime/ObjCRuntime.h"

struct VXApplicationFavoriteElementsDelegate {
  static ObjCProtocol* protocol() { return objc::protocol("VXApplicationFavoriteElementsDelegate"); }

  static constexpr const char* applicationFavoriteElementsInit = "applicationFavoriteElementsInit";
  /// Argument: the top-level dictionary of the app description.
  static constexpr const char* applicationFavoriteElementsInitWithJsonDictionary =
      "applicationFavoriteElementsInitWithJsonDictionary:";
  /// Argument: the mutable dictionary being written.
  static constexpr const char* createFavoriteElementsJsonDictionaryInDict =
      "createFavoriteElementsJsonDictionaryInDict:";
};
