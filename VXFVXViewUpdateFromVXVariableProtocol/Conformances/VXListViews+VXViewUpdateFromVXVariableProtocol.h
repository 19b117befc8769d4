#pragma once
// The conformances of the list views: tables, collections and pickers hand
// a bound list to their array data source (their own updateUsingValue),
// which stores it and reloads the view; without an array data source
// nothing happens. Tables and collections support a list of any element
// class and any kind of NSArray; pickers only lists whose element class is
// a kind of NSString or NSNumber. The collection view's is called directly.
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/VXViews/VXCollectionView/VXCollectionView.h"
#include "VXFCore/Models/VXViews/VXPickerView/VXPickerView.h"
#include "VXFCore/Models/VXViews/VXTableView/VXTableView.h"
#include "VXFVXViewUpdateFromVXVariableProtocol/Conformances/VXViewUpdateConformance.h"

template <class View, bool TitlesOnly, VXViewUpdateConformance::Reached Reach> struct VXListViewUpdate {
  static void updateUsingValue(View& view, const id& value) { view.updateUsingValue(value); }
  static bool isSupportingUpdateValueFromClass(const ObjCClass* cls, bool isArray) {
    if (!cls) return false;
    if (TitlesOnly)
      return isArray &&
             (cls->isSubclassOfClass(NSString::staticClass()) || cls->isSubclassOfClass(NSNumber::staticClass()));
    return isArray || cls->isSubclassOfClass(NSArray::staticClass());
  }
  static void declareRuntimeFace(objc::ClassDeclaration<View>& d) {
    VXViewUpdateConformance::declare<VXListViewUpdate>(d, Reach);
  }
};

using VXTableViewVXViewUpdateFromVXVariableProtocol =
    VXListViewUpdate<VXTableView, false, VXViewUpdateConformance::Reached::byMessage>;
using VXCollectionViewVXViewUpdateFromVXVariableProtocol =
    VXListViewUpdate<VXCollectionView, false, VXViewUpdateConformance::Reached::directly>;
using VXPickerViewVXViewUpdateFromVXVariableProtocol =
    VXListViewUpdate<VXPickerView, true, VXViewUpdateConformance::Reached::byMessage>;
