/*
 * Registers the null object's runtime face: it adopts JSONDictEncodable, exposes nullObject as a
 * class method, answers the shared null from initWithJSONDictionary:, archives itself through
 * jsonDictionary, and describes nullObject for user functions.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Values/NSNull+VXFCore.h"

void NSNullVXFCore::declareRuntimeFace(VXClassDeclaration<NSNull>& d) {
  using N = NSNullVXFCore;
  d.adopts("JSONDictEncodable");
  d.classMethod("nullObject", &N::nullObject);
  // Every null object is the shared one, whatever dictionary it is read from.
  d.method(
      "initWithJSONDictionary:", +[](NSNull*, Ref<NSDictionary> json) { return N::nullWithJSONDictionary(json); });
  d.method(
      "JSONDictionary", +[](NSNull*) { return N::jsonDictionary(); });
  // The described entry has no arguments and names NSNull as its result.
  d.described("method_null", "nullObject", {}, VXMethodArgument::notNullClassMethodArgument(NSNull::staticClass()));
}
