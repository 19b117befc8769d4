#include "Foundation/NSMutableDictionary.h"
#include "Models/Invocations/VXClassDeclaration.h"
#include "Models/VXSize/VXSize.h"

void VXSize::declareRuntimeFace(VXClassDeclaration<VXSize>& d) {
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
  d.method("width", &VXSize::width).described("method_getWidth", {}, A::notNullFloat());
  d.method("height", &VXSize::height).described("method_getHeight", {}, A::notNullFloat());
  d.method("setWidth:", &VXSize::setWidth).described("method_setWidth", {A::notNullFloat()});
  d.method("setHeight:", &VXSize::setHeight).described("method_setHeight", {A::notNullFloat()});
}
