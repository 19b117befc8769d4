#include "Methods/NSString+Methods.h"

#include "Models/Invocations/VXClassDeclaration.h"

using Methods = NSStringVXFMethodsFoundation;

Ref<NSString> Methods::appendWithFirstString(Ref<NSString> first, Ref<NSString> second) {
  // A text the interpreter could not supply reads as the empty text.
  if (!first) first = NSString::stringWithUTF8String("");
  return second ? first->stringByAppendingString(second->UTF8String()) : first->stringByAppendingString("");
}

void Methods::declareRuntimeFace(VXClassDeclaration<NSString>& d) {
  using A = VXMethodArgument;
  d.classMethod("appendWithFirstString:secondString:", &Methods::appendWithFirstString)
      .described("method_appendStrings", {A::notNullNSStringClass("First Text"), A::notNullNSStringClass("Second Text")},
                 A::notNullNSStringClass())
      .displayed("Get Text From Appending First Text");
}
