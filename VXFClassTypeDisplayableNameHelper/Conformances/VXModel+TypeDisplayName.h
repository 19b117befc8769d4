#pragma once
// The runtime protocol "TypeDisplayNameProtocol": the name of a model's
// kind, read-only property "typeDisplayName". Models adopt it; the screen and
// cell classes override the property, so the most derived answer wins:
//
//   VXModel (and views, and any subclass without its own)  "Model"
//   VXBackendModel                                          "Server Data Type"
//   VXCell                                                  "Cell"
//   VXViewController                                        "Screen"
//
// The backend declares its model class's answer where it is loaded
// (VXBackendModel.h); this library does not link it.
#include <string>

#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"

class ObjCProtocol;

namespace TypeDisplayNameProtocol {

ObjCProtocol* protocol();
/// The model's "typeDisplayName", sent through the runtime.
std::string typeDisplayName(const Ref<VXModel>& model);

}  // namespace TypeDisplayNameProtocol

struct VXModelTypeDisplayName {
  static std::string typeDisplayName(const VXModel*) { return "Model"; }
  static void declareRuntimeFace(objc::ClassDeclaration<VXModel>& d);
};

struct VXCellTypeDisplayName {
  static std::string typeDisplayName(const VXCell*) { return "Cell"; }
  static void declareRuntimeFace(objc::ClassDeclaration<VXCell>& d);
};

struct VXViewControllerTypeDisplayName {
  static std::string typeDisplayName(const VXViewController*) { return "Screen"; }
  static void declareRuntimeFace(objc::ClassDeclaration<VXViewController>& d);
};
