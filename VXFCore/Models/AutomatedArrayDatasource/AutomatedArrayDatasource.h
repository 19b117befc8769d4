#pragma once
// The base of the array data sources: a list of values of any kind that a
// list view shows without user functions. Each kind (table, collection,
// picker) stores a new list through setArray and then reloads its view.
// Runtime: "VXFCore.AutomatedArrayDatasource".
#include "Foundation/NSArray.h"
#include "Runtime/ObjCClass.h"

class AutomatedArrayDatasource : public NSObject {
  VX_OBJECT_NAMED(AutomatedArrayDatasource, NSObject, "VXFCore.AutomatedArrayDatasource")
 public:
  /// An empty list.
  AutomatedArrayDatasource();

  const Ref<NSArray>& array() const { return array_; }
  /// Stores the list as it is now (a later change of the given list is not
  /// seen); none stores the empty list.
  virtual void setArray(const Ref<NSArray>& array);
  /// True for every class.
  virtual bool canSupportArrayClass(ObjCClass* arrayClass) const;

  static void declareRuntimeFace(objc::ClassDeclaration<AutomatedArrayDatasource>& d);

 private:
  Ref<NSArray> array_;
};
