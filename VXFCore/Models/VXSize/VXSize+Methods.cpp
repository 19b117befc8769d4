/*
 * Declares the runtime face of VXSize: its JSON protocols and initialisers, the class constructor,
 * and four accessors that are also listed under method_ names. Only classInit gets a full
 * description, two non-null floats returning a non-null VXSize. The accessors are listed by
 * chaining listed onto each method declaration.
 */
#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXSize/VXSize.h"

void VXSize::declareRuntimeFace(VXClassDeclaration<VXSize>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using A = VXMethodArgument;
  d.adopts("JSONDictEncodable");
  d.adopts("JSONDictDecodable");
  d.method("initWithWidth:height:", &VXSize::initWithWidth);
  d.method("toCGSize", &VXSize::toCGSize);
  d.method("JSONDictionary", &VXSize::jsonDictionary);
  d.method("initWithJSONDictionary:", &VXSize::initWithJSONDictionary);
  d.classMethod("classInitWithWidth:height:", &VXSize::classInit);
  d.classMethod("isValidVXSizeJSONDictionaryWithJsonDictionary:", &VXSize::isValidVXSizeJSONDictionary);

  // The described methods, in list order.
  d.described("method_classInit", "classInitWithWidth:height:", {A::notNullFloat(), A::notNullFloat()},
              A::notNullClassMethodArgument(VXSize::staticClass()));
  d.method("width", &VXSize::width).listed("method_getWidth");
  d.method("height", &VXSize::height).listed("method_getHeight");
  d.method("setWidth:", &VXSize::setWidth).listed("method_setWidth");
  d.method("setHeight:", &VXSize::setHeight).listed("method_setHeight");
}
