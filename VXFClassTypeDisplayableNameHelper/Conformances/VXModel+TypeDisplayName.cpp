/*
 * Declares the runtime property typeDisplayName, with a fixed answer each, on the model, cell and
 * screen classes. It also reads the property back through the runtime, so the answer comes from
 * the object's runtime class.
 */
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXModel+TypeDisplayName.h"

#include "Platform/Runtime/ClassDeclaration.h"

ObjCProtocol* TypeDisplayNameProtocol::protocol() { return objc::protocol("TypeDisplayNameProtocol"); }

std::string TypeDisplayNameProtocol::typeDisplayName(const Ref<VXModel>& model) {
  return objc::send<std::string>(model, "typeDisplayName");
}

void VXModelTypeDisplayName::declareRuntimeFace(objc::ClassDeclaration<VXModel>& d) {
  d.property("typeDisplayName", &VXModelTypeDisplayName::typeDisplayName);
  // Only the VXModel declaration adopts the protocol; the cell and screen declarations below only
  // declare the property.
  d.adopts(TypeDisplayNameProtocol::protocol());
}

void VXCellTypeDisplayName::declareRuntimeFace(objc::ClassDeclaration<VXCell>& d) {
  d.property("typeDisplayName", &VXCellTypeDisplayName::typeDisplayName);
}

void VXViewControllerTypeDisplayName::declareRuntimeFace(objc::ClassDeclaration<VXViewController>& d) {
  d.property("typeDisplayName", &VXViewControllerTypeDisplayName::typeDisplayName);
}
