/*
 * Turns table rows into function interfaces and searches the protocol classes for a selector.
 * `interface` maps each argument and result kind to a method argument on an interface of VXModel.
 * `functionInterface` asks fourteen classes in a fixed order and takes the first hit. `install`
 * puts this search and `shouldAlwaysRespond` into VXModelHooks.
 */
#include "VXFCore/Models/VXModel/FoundationProtocols/VXFoundationProtocol.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXCell/VXCell.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXAnnotationProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateFlowLayout.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXCollectionViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXMapViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXPickerViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXScrollViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXSearchBarDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDatasourceProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTableViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextFieldDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXTextViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/FoundationProtocols/VXWebViewDelegateProtocol.h"
#include "VXFCore/Models/VXModel/VXModelHooks.h"
#include "VXFCore/Models/VXSize/VXSize.h"

namespace VXFoundationProtocolTable {

// Example: the row "gridView:numberOfItemsInSection:" with VXCollectionView becomes VXModel's
// interface of that name. It takes a non-null VXCollectionView "grid View" and a non-null int
// "section", and returns a non-null NSNumber "RETURN".
Ref<VXFunctionInterface> interface(const VXFoundationCallback& callback, ObjCClass* viewModelClass) {
  using A = VXMethodArgument;
  VXFunctionInterface::Arguments arguments;
  // One method argument per row argument, so reserving the row's count avoids regrowth.
  arguments.reserve(callback.arguments.size());
  for (const VXFoundationCallback::Argument& argument : callback.arguments) {
    switch (argument.kind) {
      case VXFoundationCallback::Argument::ViewModel:
        // The protocol's own view model class, so one row type serves grid, table or other views.
        arguments.push_back(A::notNullClass(viewModelClass, argument.name));
        break;
      case VXFoundationCallback::Argument::Layout:
        arguments.push_back(A::notNullClass(UICollectionViewLayout::staticClass(), argument.name));
        break;
      case VXFoundationCallback::Argument::Integer:
        // The integer, boolean and text factories take std::string, while the class factories take
        // the row's name as it is.
        arguments.push_back(A::notNullInt(std::string(argument.name)));
        break;
      case VXFoundationCallback::Argument::Boolean:
        arguments.push_back(A::notNullBool(std::string(argument.name)));
        break;
      case VXFoundationCallback::Argument::Text:
        arguments.push_back(A::notNullNSStringClass(std::string(argument.name)));
        break;
      case VXFoundationCallback::Argument::NullableText:
        // The only kind that may be null.
        arguments.push_back(A::nullableNSString(std::string(argument.name)));
        break;
      case VXFoundationCallback::Argument::URL:
        arguments.push_back(A::notNullClass(NSURL::staticClass(), argument.name));
        break;
    }
  }
  // Left null for Result::None, so the interface has no return argument.
  Ref<VXMethodArgument> result;
  const char* name = callback.resultName;
  // A null resultName gives an unnamed class argument instead of one named by the row.
  const auto ofClass = [name](ObjCClass* cls) {
    return name ? A::notNullClass(cls, name) : A::notNullClassMethodArgument(cls);
  };
  switch (callback.result) {
    case VXFoundationCallback::Result::None: break;
    case VXFoundationCallback::Result::Number: result = ofClass(NSNumber::staticClass()); break;
    case VXFoundationCallback::Result::Boolean: result = name ? A::notNullBool(name) : A::notNullBool(); break;
    case VXFoundationCallback::Result::Integer: result = name ? A::notNullInt(name) : A::notNullInt(); break;
    case VXFoundationCallback::Result::Float: result = name ? A::notNullFloat(name) : A::notNullFloat(); break;
    case VXFoundationCallback::Result::Cell: result = ofClass(VXCell::staticClass()); break;
    case VXFoundationCallback::Result::Size: result = ofClass(VXSize::staticClass()); break;
    case VXFoundationCallback::Result::String: result = ofClass(NSString::staticClass()); break;
  }
  // The object class is always VXModel; viewModelClass only types the view model arguments.
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), std::string(callback.functionName),
                                                 std::move(arguments), std::move(result));
}

// Any attempt to set or remove a foundation protocol's interface stops the program, because the
// tables are fixed.
void refuseChange(bool isRemoval) {
  fatalError(isRemoval ? "Should never remove interface of foundation protocol"
                       : "Should never set interface of foundation protocol");
}

}  // namespace VXFoundationProtocolTable

namespace VXFoundationProtocols {

namespace {

// The model's search, in its fixed order.
using Lookup = Ref<VXFunctionInterface> (*)(std::string_view);
// Order decides ties: if two tables hold the same selector, the earlier class's interface is used.
// The image picker's class is not in the list.
constexpr Lookup kSearch[] = {
    &VXTableViewDatasourceProtocol::functionInterface,      &VXTableViewDelegateProtocol::functionInterface,
    &VXCollectionViewDatasourceProtocol::functionInterface, &VXCollectionViewDelegateProtocol::functionInterface,
    &VXCollectionViewDelegateFlowLayout::functionInterface, &VXPickerViewDatasourceProtocol::functionInterface,
    &VXPickerViewDelegateProtocol::functionInterface,       &VXTextFieldDelegateProtocol::functionInterface,
    &VXTextViewDelegateProtocol::functionInterface,         &VXMapViewDelegateProtocol::functionInterface,
    &VXSearchBarDelegateProtocol::functionInterface,        &VXScrollViewDelegateProtocol::functionInterface,
    &VXWebViewDelegateProtocol::functionInterface,          &VXAnnotationProtocol::functionInterface,
};

}  // namespace

// Each class scans its table in order and builds a fresh interface on a hit. Null means no
// searched class knows the selector.
Ref<VXFunctionInterface> functionInterface(std::string_view selector) {
  for (Lookup lookup : kSearch)
    if (Ref<VXFunctionInterface> found = lookup(selector)) return found;
  return nullptr;
}

bool shouldAlwaysRespond(std::string_view selector) {
  // Only the text field's and the web view's classes answer true.
  return VXTextFieldDelegateProtocol::shouldAlwaysRespond(selector) ||
         VXWebViewDelegateProtocol::shouldAlwaysRespond(selector);
}

// Must run before models answer respondsToSelector: from the tables. It overwrites whatever the
// shared hooks held.
void install() {
  VXModelHooks& hooks = VXModelHooks::shared();
  // The lambda only converts the interface to `id`, the hook's return type.
  hooks.foundationFunctionInterface = [](std::string_view selector) -> id { return functionInterface(selector); };
  hooks.foundationShouldAlwaysRespond = &shouldAlwaysRespond;
}

}  // namespace VXFoundationProtocols
