/*
 * Declares the runtime face of VXVariable: no plain init, and the parameter-type protocol with its
 * update-or-init class method. It also declares the type, binder, delegate and record properties,
 * value accessors described for user functions, and initialisers reachable under more than one
 * selector.
 */
#include "Platform/Runtime/FailureInjection.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "VXFCore/Models/Values/SelectParameterTypeProtocol.h"

void VXVariable::declareRuntimeFace(VXClassDeclaration<VXVariable>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using V = VXVariable;
  using A = VXMethodArgument;
  d.adopts(SelectParameterTypeProtocol::protocol());
  d.classMethod(SelectParameterTypeProtocol::updateOrInitSelector, &V::updateOrInit);

  // Types cross as class objects.
  d.property("variableClass", &V::variableClass, &V::setVariableClass);
  d.property("vxObjectUniqueId", &V::vxObjectUniqueId, &V::setVxObjectUniqueId);
  d.property("arrayClass", &V::arrayClass, &V::setArrayClass);
  // Described as taking no arguments and answering a nullable NSObject, so user functions can read
  // any value.
  d.method("value", &V::value)
      .described("method_getValue", {}, A::nullableClassMethodArgument(NSObject::staticClass()));
  d.method(
       "setValue:",
       +[](V* self, id value) {
         // The place stays marked for the whole setValue call, including the notifications it
         // sends.
         const FailureInjection::NativePlace place("a variable set by the app's call: its owner's didSet");
         self->setValue(std::move(value));
       })
      .described("method_setValue", {A::nullableClassMethodArgument(NSObject::staticClass())});
  // The binder crosses as an object that adopts the binding interface.
  d.property(
      "dataBindingHelper", +[](V* self) { return std::dynamic_pointer_cast<NSObject>(self->dataBindingHelper()); },
      +[](V* self, id binder) {
        // nil clears the binder, while any object that does not adopt VXDataBindingHelperProtocol
        // raises InvalidArgument and leaves the current binder unchanged.
        auto helper = std::dynamic_pointer_cast<VXDataBindingHelperProtocol>(binder);
        if (binder && !helper)
          throw NSException(NSException::InvalidArgument,
                            "setDataBindingHelper: takes a data binder, not " + binder->description());
        self->setDataBindingHelper(std::move(helper));
      });
  // Read-only, and built on each read from the display name.
  d.property("didSetFunctionInterface", &V::didSetFunctionInterface);
  d.property("parentBackendRecordReference", &V::parentBackendRecordReference, &V::setParentBackendRecordReference);

  auto single = &V::initWithVariableClass;
  auto list = &V::initWithArrayVariableOfClass;
  // Both selectors reach the same initialiser, as do the two list selectors below.
  d.method("initWithVariableClass:", single);
  d.method("initWith:", single);
  d.method("initWithArrayVariableOfClass:", list);
  d.method("initWithArrayVariableOf:", list);
  d.method("initWithVxObjectUniqueId:", &V::initWithVxObjectUniqueId);
  d.method("initWithArrayOfVXObjectUniqueId:", &V::initWithArrayOfVXObjectUniqueId);
  d.method("initWithVxMethodArgument:", &V::initWithVxMethodArgument);
  d.method("duplicateWithoutValue", &V::duplicateWithoutValue);
}
