#pragma once
// The runtime face of "VXViewGetValueProtocol" for a view class whose C++
// members answer it: isSupportingGetCurrentValueForClass: and
// getCurrentValueForClass:.
#include "Platform/Runtime/ClassDeclaration.h"

template <class T> void adoptVXViewGetValueProtocol(objc::ClassDeclaration<T>& d) {
  d.adopts("VXViewGetValueProtocol");
  d.method("isSupportingGetCurrentValueForClass:", &T::isSupportingGetCurrentValueForClass);
  d.method("getCurrentValueForClass:", &T::getCurrentValueForClass);
}
