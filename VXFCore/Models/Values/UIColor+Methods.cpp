/*
 * Declares the colour's runtime face: the archive operations, the two class constructors, the
 * component accessors and equality. It then declares described methods that tie method_
 * identifiers to selectors, with their arguments, results and display titles.
 */
#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Values/UIColor+VXFCore.h"

void UIColorVXFCore::declareRuntimeFace(VXClassDeclaration<UIColor>& d) {
  using C = UIColorVXFCore;
  using A = VXMethodArgument;
  // The operations take the colour itself.
  d.adopts("JSONDictEncodable");
  // The receiver is ignored, and the colour is built new from the dictionary.
  d.method(
      "initWithJSONDictionary:", +[](UIColor*, Ref<NSDictionary> json) { return C::colorWithJSONDictionary(json); });
  d.method("JSONDictionary", &C::jsonDictionary);
  d.classMethod("classInitWithRed255:green255:blue255:alpha:", &C::classInitWithRed255);
  d.classMethod("classInitWithHex:alpha:", &C::classInitWithHex);
  // These answer the components as CGFloat, without narrowing.
  d.method("redComponent", &UIColor::red);
  d.method("greenComponent", &UIColor::green);
  d.method("blueComponent", &UIColor::blue);
  d.method("alphaComponent", &UIColor::alpha);
  d.method("isEqualToColor:", &C::isEqualToColor);

  // The described methods, in list order; components cross in single precision.
  auto alpha = A::notNullFloat("Alpha (0.0-1.0)");
  // Both constructors describe a non-null colour as their result.
  auto color = A::notNullClassMethodArgument(UIColor::staticClass());
  // Red is given no label of its own, unlike green and blue.
  d.described("method_classinit_RedGreenBlue255Alpha", "classInitWithRed255:green255:blue255:alpha:",
              {A::notNullInt(), A::notNullInt("Green (0-255)"), A::notNullInt("Blue (0-255)"), alpha}, color)
      .displayed("Class Init Red (0-255)");
  d.described("method_classinit_HEXAlpha", "classInitWithHex:alpha:", {A::notNullNSStringClass(), alpha}, color)
      .displayed("Class Init HEX");
  // The getters narrow the CGFloat component to float, to match the described float result.
  d.method(
       "getRedComponent", +[](UIColor* self) { return static_cast<float>(self->red()); })
      .described("method_getRedComponent", {}, A::notNullFloat());
  d.method(
       "getBlueComponent", +[](UIColor* self) { return static_cast<float>(self->blue()); })
      .described("method_getBlueComponent", {}, A::notNullFloat());
  d.method(
       "getGreenComponent", +[](UIColor* self) { return static_cast<float>(self->green()); })
      .described("method_getGreenComponent", {}, A::notNullFloat());
  d.method(
       "getAlphaComponent", +[](UIColor* self) { return static_cast<float>(self->alpha()); })
      .described("method_getAlphaComponent", {}, A::notNullFloat());
}
