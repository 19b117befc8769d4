/*
 * Gives the map annotation protocol's table: "title", answering a text, and "coordinate", both
 * optional and without arguments, on VXModel. The "coordinate" interface is built here instead of
 * from the table, because its VXLocationCoordinate2D result has no result kind.
 * "imageForAnnotation" has no row: it is appended to the optional set and declared as a class
 * message of its own.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"

#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXLocationCoordinate2D/VXLocationCoordinate2D.h"
#include "VXFCore/Models/VXModel/VXModel.h"

namespace {

using C = VXFoundationCallback;

// Title first: the order of the optional set.
const std::vector<C> kAnnotationCallbacks = {
    {"title", "title", {}, C::Result::String},
    {"coordinate", "coordinate", {}},
};

}  // namespace

std::span<const VXFoundationCallback> VXAnnotationProtocol::callbacks() { return kAnnotationCallbacks; }

ObjCClass* VXAnnotationProtocol::viewModelClass() { return VXModel::staticClass(); }

Ref<VXFunctionInterface> VXAnnotationProtocol::interfaceOf(const VXFoundationCallback& callback) {
  // Every row except "coordinate" goes through the shared table builder with VXModel as the view
  // model class. "title" thus answers an NSString named "RETURN".
  if (callback.selector != "coordinate") return VXFoundationProtocolTable::interface(callback, viewModelClass());
  // The row's None result is not used. The interface returns a non-null VXLocationCoordinate2D
  // named "RETURN".
  return VXFunctionInterface::interfaceWithClass(
      VXModel::staticClass(), "coordinate", {},
      VXMethodArgument::notNullClass(VXLocationCoordinate2D::staticClass(), "RETURN"));
}

Ref<VXFunctionInterface> VXAnnotationProtocol::functionInterfaceForImageForAnnotation() {
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "imageForAnnotation", {},
                                                 VXMethodArgument::notNullClass(UIImage::staticClass(), "image"));
}

std::optional<VXProtocol::FunctionInterfaces> VXAnnotationProtocol::allOptionalFunctionInterfacesSet() const {
  // Title, then coordinate in table order, then the image. The required set stays the base's,
  // which is empty because no row is required.
  FunctionInterfaces interfaces = VXFoundationProtocol::interfaces(false);
  interfaces.push_back(functionInterfaceForImageForAnnotation());
  return interfaces;
}

void VXAnnotationProtocol::declareRuntimeFace(objc::ClassDeclaration<VXAnnotationProtocol>& d) {
  declareFoundationFace(d);
  // Added after the shared face, so the image interface can be asked for as a class message as
  // well.
  d.classMethod("functionInterfaceForImageForAnnotation", &functionInterfaceForImageForAnnotation);
}
