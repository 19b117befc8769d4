#pragma once
// The foundation protocol of a model shown as a map annotation: the
// functions that give its "coordinate" and "title" (each without
// arguments, answering a VXLocationCoordinate2D or a text), and
// "imageForAnnotation", which answers the image of its annotation view and
// has no selector of its own. The pin's functions are the annotation
// model's.
// Runtime: "VXFCore.VXAnnotationProtocol".
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

class VXAnnotationProtocol : public VXFoundationProtocol<VXAnnotationProtocol> {
  VX_OBJECT_NAMED(VXAnnotationProtocol, VXFoundationProtocol<VXAnnotationProtocol>, "VXFCore.VXAnnotationProtocol")
 public:
  static std::span<const VXFoundationCallback> callbacks();
  static ObjCClass* viewModelClass();
  /// The row's interface, with its return argument "RETURN".
  static Ref<VXFunctionInterface> interfaceOf(const VXFoundationCallback& callback);
  /// "imageForAnnotation": no arguments, returns "image", a UIImage.
  static Ref<VXFunctionInterface> functionInterfaceForImageForAnnotation();

  /// The title, coordinate and image interfaces.
  std::optional<FunctionInterfaces> allOptionalFunctionInterfacesSet() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<VXAnnotationProtocol>& d);
};
