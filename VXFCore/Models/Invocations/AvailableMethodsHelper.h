#pragma once
// Tells a caller outside the interpreter which classes offer described
// methods and which methods each offers: a fixed table of runtime class
// names (this library's classes, system classes and, by module-qualified
// name, classes of the other libraries), walked by index in ascending name
// order, and each class's availableMethods walked by index in ascending
// identifier order. A name whose class is not registered (its library is
// not loaded) resolves to none. Nothing is cached; nothing in the system
// calls it.
//
// Runtime class "VXFCore.AvailableMethodsHelper"; its face is listed in
// docs/runtime-faces.md.
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class VXMethod;

class AvailableMethodsHelper : public NSObject {
  VX_OBJECT_NAMED(AvailableMethodsHelper, NSObject, "VXFCore.AvailableMethodsHelper")
 public:
  AvailableMethodsHelper() = default;

  /// The table, in its fixed order.
  virtual std::vector<std::string> classNamesWithMethodsArray() const;
  /// The table sorted by character code.
  virtual std::vector<std::string> sortedClassNamesWithMethodsArray() const;
  virtual NSInteger numberOfClassesWithMethods() const;
  /// The class of the name at `index` of the sorted table, or none. An
  /// index outside the table raises NSRangeException.
  virtual ObjCClass* classWithMethods(NSInteger index) const;
  /// The number of the class's described methods. A class that does not
  /// adopt AvailableMethodsProtocol (or none) raises NSInvalidArgumentException.
  virtual NSInteger numberOfMethods(ObjCClass* cls) const;
  /// The described method at `index` in identifier order; the class is
  /// checked as above and an index outside the list raises NSRangeException.
  virtual Ref<VXMethod> method(NSInteger index, ObjCClass* cls) const;

  static void declareRuntimeFace(objc::ClassDeclaration<AvailableMethodsHelper>& d);
};
