/*
 * Works out, for a class, which interpreter kind its instances have. It walks up the superclass
 * chain against a fixed set of class objects and stores the answer in the class object, so the
 * header's `ofClass` does the walk only once per class.
 */
#include "VXFCore/Models/Invocations/InvocationValueKinds.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

using Kind = InvocationValueKinds::Kind;

namespace {

/// The kind by a walk up the class chain.
Kind kindOfClass(const ObjCClass* cls) {
  // The class objects are looked up once, on the first call. Initialisation of a function-local
  // static is thread-safe in C++.
  static const struct {
    const ObjCClass* functionParameter = VXFunctionParameter::staticClass();
    const ObjCClass* placeholder = VXObjectPlaceholder::staticClass();
    const ObjCClass* invocation = VXInvocation::staticClass();
    const ObjCClass* list = NSArray::staticClass();
    const ObjCClass* dictionary = NSDictionary::staticClass();
    const ObjCClass* variable = VXVariable::staticClass();
    const ObjCClass* number = NSNumber::staticClass();
    const ObjCClass* null = NSNull::staticClass();
  } classes;
  // The walk starts at the class itself. A subclass of NSArray, for example, matches nothing at
  // its own step and answers `list` one step up. A null superclass ends the loop.
  for (; cls; cls = cls->superclass()) {
    if (cls == classes.functionParameter) return Kind::functionParameter;
    if (cls == classes.placeholder) return Kind::placeholder;
    if (cls == classes.invocation) return Kind::invocation;
    if (cls == classes.list) return Kind::list;
    if (cls == classes.dictionary) return Kind::dictionary;
    if (cls == classes.variable) return Kind::variable;
    if (cls == classes.number) return Kind::number;
    if (cls == classes.null) return Kind::null;
  }
  // A chain that meets none of the classes is `other`. Because `other` is stored as 1, not 0, the
  // class still counts as already asked about.
  return Kind::other;
}

}  // namespace

// The stored byte is never 0, since the numbering starts at 1. After this, `ofClass` reads the
// byte back instead of walking again.
Kind InvocationValueKinds::remember(const ObjCClass& cls) {
  Kind kind = kindOfClass(&cls);
  // Threads that meet a new class at once find the same kind.
  cls.setInterpreterKind(static_cast<uint8_t>(kind));
  return kind;
}
