/*
 * Declares how VXModel appears to the runtime: the protocols it adopts by name, its properties,
 * and the methods reachable by selector. Sets of unique ids cross that boundary as arrays of
 * texts, with textArray going one way and textSet the other; textSet throws on any element that is
 * not text. Some methods also get a described name with argument and result kinds, and
 * getVariableWithNameInvocation looks one of them up by name, so it relies on declareRuntimeFace
 * having registered "method_getVariableWithName".
 */
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/ClassObjects/RuntimeLists.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"

namespace {

/// The texts of a list; anything else in it is refused.
VXModel::UniqueIds textSet(const Ref<NSArray>& list, const char* selector) {
  VXModel::UniqueIds texts;
  // A null list gives an empty set rather than an error.
  if (!list) return texts;
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    // One element that is not text throws InvalidArgument naming the setter, before the setter is
    // called, so the model's set stays as it was.
    if (!text) throw NSException(NSException::InvalidArgument, std::string(selector) + " takes a list of texts");
    texts.insert(text->UTF8String());
  }
  return texts;
}

}  // namespace

void VXModel::declareRuntimeFace(VXClassDeclaration<VXModel>& d) {
  using M = VXModel;
  using A = VXMethodArgument;
  // Adopting a protocol by name adds no behaviour here; the callbacks come from the category
  // files.
  for (const char* name :
       {"UITableViewDataSource", "UITableViewDelegate", "UICollectionViewDataSource", "UICollectionViewDelegate",
        "UICollectionViewDelegateFlowLayout", "UIPickerViewDataSource", "UIPickerViewDelegate", "UITextFieldDelegate",
        "UITextViewDelegate", "UISearchBarDelegate", "UIScrollViewDelegate", "UIImagePickerControllerDelegate",
        "MKMapViewDelegate", "MKAnnotation", "WKNavigationDelegate", "HasObjectUniqueIdIndexerProtocol"})
    d.adopts(name);
  d.adopts(VXVariableDidSetDelegate::protocol());

  // Sets of unique ids cross as lists of texts.
  d.property(
      "_functionUniqueIdsSet", +[](M* self) { return textArray(self->functionUniqueIdsSet()); },
      +[](M* self, Ref<NSArray> ids) { self->setFunctionUniqueIdsSet(textSet(ids, "set_functionUniqueIdsSet:")); });
  d.property(
      "_protocolUniqueIdsSet", +[](M* self) { return textArray(self->protocolUniqueIdsSet()); },
      +[](M* self, Ref<NSArray> ids) { self->setProtocolUniqueIdsSet(textSet(ids, "set_protocolUniqueIdsSet:")); });
  d.property("_variablesSet", &M::variablesSet, &M::setVariablesSet);
  d.property("objectUniqueIdIndexer", &M::objectUniqueIdIndexer, &M::setObjectUniqueIdIndexer);

  d.method("save", &M::save);
  d.method("functionsSet", &M::functionsSet);
  d.method("addFunction:", objc::nonNull<&M::addFunction>);
  d.method("isFunctionImplemented:", &M::isFunctionImplemented);
  d.method("functionWithFunctionInterface:", &M::functionWithFunctionInterface);
  d.method("protocolsSet", &M::protocolsSet);
  d.method("addProtocol:", &M::addProtocol);
  d.method("removeProtocol:", &M::removeProtocol);
  d.method("conformsToVXProtocol:", &M::conformsToVXProtocol);
  d.method("allVariableNames", &M::allVariableNames);
  // Described with one non-null text argument and a nullable VXVariable result, under the name
  // getVariableWithNameInvocation looks up.
  d.method("getVariableWithName:", &M::getVariableWithName)
      .described("method_getVariableWithName", {A::notNullNSStringClass()},
                 A::nullableClassMethodArgument(VXVariable::staticClass()));
  d.method("getVariableWithUniqueId:", &M::getVariableWithUniqueId)
      .described("method_getVariableWithUniqueId", {A::notNullNSStringClass()},
                 A::nullableClassMethodArgument(VXVariable::staticClass()));
  // setVariable: and addFunction: go through nonNull and are wrapped that way where they are
  // registered.
  d.method("setVariable:", objc::nonNull<&M::setVariable>);
  d.method("removeVariableWithName:", &M::removeVariableWithName);
  // uniqueId is described with no arguments and a non-null text result.
  d.described("method_getUniqueId", "uniqueId", {}, A::notNullNSStringClass());

  // The UIKit callbacks are categories (Callbacks/); respondsToSelector:
  // decides which are answered. A model is a map's annotation.
  d.adopts("MKAnnotation");
  // The MKAnnotation coordinate and title come from the model's own "coordinate" and "title"
  // functions.
  d.method("coordinate", &M::annotationCoordinate);
  d.method("title", &M::annotationTitle);
}

Ref<VXMethodInvocation> VXModel::getVariableWithNameInvocation(const std::string& name) {
  // The name is passed to the described method as an NSString argument.
  return VXMethodInvocation::methodInvocationWithObjectAndArgument(
      selfRef(), describedMethod(VXModel::staticClass(), "method_getVariableWithName"),
      NSString::stringWithUTF8String(name));
}
