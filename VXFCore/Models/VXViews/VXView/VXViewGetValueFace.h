#pragma once
// The runtime face of "VXViewGetValueProtocol" for a view class whose C++
// members answer it: isSupportingGetCurrentValueForClass: and
// getCurrentValueForClass:, with the class argument taken as the runtime
// passes it.
#include "Helpers/ClassObjects/ClassObjects.h"
#include "Runtime/ClassDeclaration.h"

template <class T> void adoptVXViewGetValueProtocol(objc::ClassDeclaration<T>& d) {
  d.adopts("VXViewGetValueProtocol");
  d.method("isSupportingGetCurrentValueForClass:", +[](T* self, id cls) {
    return self->isSupportingGetCurrentValueForClass(ClassObjects::classArgument(cls));
  });
  d.method("getCurrentValueForClass:",
           +[](T* self, id cls) { return self->getCurrentValueForClass(ClassObjects::classArgument(cls)); });
}
