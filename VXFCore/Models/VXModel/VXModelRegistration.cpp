/*
 * Registers the model classes with the object runtime: models, their live-object indexer,
 * variables and the JSON mapper. For each class it adds protocols, properties and messages whose
 * handlers convert runtime values (texts, lists, class objects, nil) to the C++ types and forward
 * them to the C++ methods. A required object that arrives as nil, or a list holding the wrong kind
 * of element, raises an invalid-argument exception named after the selector.
 * registerVXModelClasses runs the four steps once, in a fixed order, before it registers the
 * classes themselves.
 */
#include "Models/VXModel/VXModelRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSString.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/Values/SelectParameterTypeDTO.h"
#include "Models/Values/SelectParameterTypeProtocol.h"
#include "Models/VXModel/ObjectUniqueIdIndexer.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXModel/VXModelJSONMapper.h"
#include "Models/VXObject/VXObjectPlaceholder.h"
#include "Models/VXProtocol/VXProtocol.h"
#include "Models/VXVariable/VXVariable.h"
#include "Helpers/ClassObjects/ClassObjects.h"
#include "Runtime/ObjCRuntime.h"

namespace {

using Text = Ref<NSString>;

/// A required object argument of a runtime message; none is refused.
template <class T> const T& required(const Ref<T>& object, const char* selector) {
  // The message names the selector, for example "addFunction: needs an object, not nil".
  if (!object) throw NSException(NSException::InvalidArgument, std::string(selector) + " needs an object, not nil");
  return *object;
}

using ClassObjects::classArgument;
using ClassObjects::classObject;

// An absent text becomes nil, and a present one becomes an NSString.
id textObject(const std::optional<std::string>& text) { return text ? NSString::stringWithUTF8String(*text) : nullptr; }

// This is the inverse of textObject: nil becomes nullopt.
std::optional<std::string> optionalText(const Text& text) {
  return text ? std::optional<std::string>(text->UTF8String()) : std::nullopt;
}

// Each typed reference is widened to id in the same order.
template <class T> Ref<NSArray> objectArray(const std::vector<Ref<T>>& objects) {
  return NSArray::arrayWithObjects(std::vector<id>(objects.begin(), objects.end()));
}

// Taking auto lets any container of std::string be passed; the array follows the container's
// iteration order.
Ref<NSArray> textArray(const auto& texts) {
  std::vector<id> objects;
  for (const std::string& text : texts) objects.push_back(NSString::stringWithUTF8String(text));
  return NSArray::arrayWithObjects(std::move(objects));
}

/// The texts of a list; anything else in it is refused.
VXModel::UniqueIds textSet(const Ref<NSArray>& list, const char* selector) {
  // A nil list gives an empty collection. One non-text element throws, and the texts gathered so
  // far are discarded.
  VXModel::UniqueIds texts;
  if (!list) return texts;
  for (const id& element : *list) {
    auto text = cast<NSString>(element);
    if (!text) throw NSException(NSException::InvalidArgument, std::string(selector) + " takes a list of texts");
    texts.insert(text->UTF8String());
  }
  return texts;
}

void registerModel() {
  using M = VXModel;
  ObjCClass* c = M::staticClass();
  // The model class adopts each protocol by name, so runtime conformance checks for these
  // protocols succeed on models.
  for (const char* name :
       {"UITableViewDataSource", "UITableViewDelegate", "UICollectionViewDataSource", "UICollectionViewDelegate",
        "UICollectionViewDelegateFlowLayout", "UIPickerViewDataSource", "UIPickerViewDelegate", "UITextFieldDelegate",
        "UITextViewDelegate", "UISearchBarDelegate", "UIScrollViewDelegate", "UIImagePickerControllerDelegate",
        "MKMapViewDelegate", "MKAnnotation", "WKNavigationDelegate", "HasObjectUniqueIdIndexerProtocol"})
    c->addProtocol(objc::protocol(name));
  c->addProtocol(VXVariableDidSetDelegate::protocol());
  // The asked class is passed on, so the available methods can depend on the class the question is
  // put to.
  AvailableMethodsProtocol::adopt(c, [](ObjCClass* asked) { return M::availableMethods(asked); });
  AvailableMethodsProtocol::addMethodBuilder(c, "method_getVariableWithName", &M::method_getVariableWithName);
  AvailableMethodsProtocol::addMethodBuilder(c, "method_getVariableWithUniqueId", &M::method_getVariableWithUniqueId);
  AvailableMethodsProtocol::addMethodBuilder(c, "method_getUniqueId", &M::method_getUniqueId);

  // The id collections read as lists of texts and are written through textSet, so setting nil
  // clears them.
  c->addProperty("_functionUniqueIdsSet", +[](M* self) { return textArray(self->functionUniqueIdsSet()); },
                 +[](M* self, Ref<NSArray> ids) { self->setFunctionUniqueIdsSet(textSet(ids, "set_functionUniqueIdsSet:")); });
  c->addProperty("_protocolUniqueIdsSet", +[](M* self) { return textArray(self->protocolUniqueIdsSet()); },
                 +[](M* self, Ref<NSArray> ids) { self->setProtocolUniqueIdsSet(textSet(ids, "set_protocolUniqueIdsSet:")); });
  c->addProperty("_variablesSet", +[](M* self) { return objectArray(self->variablesSet()); },
                 +[](M* self, Ref<NSArray> list) {
                   VXModel::Variables variables;
                   for (const id& element : list ? list->objects() : std::vector<id>{}) {
                     auto variable = cast<VXVariable>(element);
                     if (!variable) throw NSException(NSException::InvalidArgument, "set_variablesSet: takes a list of VXVariable");
                     variables.push_back(std::move(variable));
                   }
                   self->setVariablesSet(std::move(variables));
                 });
  c->addProperty("objectUniqueIdIndexer", +[](M* self) { return self->objectUniqueIdIndexer(); },
                 +[](M* self, Ref<ObjectUniqueIdIndexer> indexer) { self->setObjectUniqueIdIndexer(std::move(indexer)); });

  c->addInstanceMethod("save", +[](M* self) { self->save(); });
  c->addInstanceMethod("functionsSet", +[](M* self) { return objectArray(self->functionsSet()); });
  // The nil check happens before anything is forwarded, so a nil function never reaches the model.
  c->addInstanceMethod("addFunction:", +[](M* self, Ref<VXObject> function) {
    required(function, "addFunction:");
    self->addFunction(function);
  });
  // The interface is passed as a plain id, without any nil check.
  c->addInstanceMethod("isFunctionImplemented:", +[](M* self, id interface) { return self->isFunctionImplemented(interface); });
  c->addInstanceMethod("functionWithFunctionInterface:",
                       +[](M* self, id interface) { return self->functionWithFunctionInterface(interface); });
  c->addInstanceMethod("protocolsSet", +[](M* self) { return objectArray(self->protocolsSet()); });
  // Each protocol message answers whatever the model's C++ method returns.
  c->addInstanceMethod("addProtocol:",
                       +[](M* self, Ref<VXProtocol> p) { return self->addProtocol(required(p, "addProtocol:")); });
  c->addInstanceMethod("removeProtocol:",
                       +[](M* self, Ref<VXProtocol> p) { return self->removeProtocol(required(p, "removeProtocol:")); });
  c->addInstanceMethod("conformsToVXProtocol:", +[](M* self, Ref<VXProtocol> p) {
    return self->conformsToVXProtocol(required(p, "conformsToVXProtocol:"));
  });
  c->addInstanceMethod("allVariableNames", +[](M* self) { return textArray(self->allVariableNames()); });
  c->addInstanceMethod("getVariableWithName:", +[](M* self, std::string name) { return self->getVariableWithName(name); });
  c->addInstanceMethod("getVariableWithUniqueId:",
                       +[](M* self, std::string uniqueId) { return self->getVariableWithUniqueId(uniqueId); });
  c->addInstanceMethod("setVariable:", +[](M* self, Ref<VXVariable> variable) {
    required(variable, "setVariable:");
    self->setVariable(variable);
  });
  // The name arrives as a std::string, so this handler has no nil check.
  c->addInstanceMethod("removeVariableWithName:", +[](M* self, std::string name) { self->removeVariableWithName(name); });
}

void registerIndexer() {
  using I = ObjectUniqueIdIndexer;
  ObjCClass* c = I::staticClass();
  c->addProtocol(objc::protocol("AccessObjectUniqueIdIndexerProtocol"));
  // init answers the receiver unchanged.
  c->addInstanceMethod("init", +[](I* self) { return self->self(); });
  c->addInstanceMethod("setObject:", +[](I* self, Ref<VXObject> object) {
    required(object, "setObject:");
    self->setObject(object);
  });
  c->addInstanceMethod("removeObject:", +[](I* self, Ref<VXObject> object) { self->remove(required(object, "removeObject:")); });
  // Unlike setObject: and removeObject:, a nil placeholder answers nil instead of throwing.
  c->addInstanceMethod("actualObjectForObjectPlaceholder:", +[](I* self, Ref<VXObjectPlaceholder> placeholder) {
    return placeholder ? self->actualObject(*placeholder) : nullptr;
  });
  c->addInstanceMethod("allAvailableIndexedObjects", +[](I* self) { return objectArray(self->allAvailableIndexedObjects()); });
}

void registerVariable() {
  using V = VXVariable;
  ObjCClass* c = V::staticClass();
  c->addProtocol(SelectParameterTypeProtocol::protocol());
  // Variables answer the same available methods whatever class is asked.
  AvailableMethodsProtocol::adopt(c, [](ObjCClass*) { return V::availableMethods(); });
  c->addClassMethod("method_getValue", +[] { return V::method_getValue(); });
  c->addClassMethod("method_setValue", +[] { return V::method_setValue(); });
  // Only the name is converted; currentArg and dto reach updateOrInit as they are, possibly nil.
  c->addClassMethod(SelectParameterTypeProtocol::updateOrInitSelector,
                    +[](Ref<V> currentArg, Ref<SelectParameterTypeDTO> dto, Text name) {
                      return V::updateOrInit(currentArg, dto, optionalText(name));
                    });

  // Class values cross the runtime as class objects, converted both ways by ClassObjects.
  c->addProperty("variableClass", +[](V* self) { return classObject(self->variableClass()); },
                 +[](V* self, id cls) { self->setVariableClass(classArgument(cls)); });
  c->addProperty("vxObjectUniqueId", +[](V* self) { return textObject(self->vxObjectUniqueId()); },
                 +[](V* self, Text uniqueId) { self->setVxObjectUniqueId(optionalText(uniqueId)); });
  c->addProperty("arrayClass", +[](V* self) { return classObject(self->arrayClass()); },
                 +[](V* self, id cls) { self->setArrayClass(classArgument(cls)); });
  c->addProperty("value", +[](V* self) { return self->value(); }, +[](V* self, id value) { self->setValue(std::move(value)); });
  // Setting nil clears the helper. An object that is not a data binder throws with its
  // description, which rules out a silent downcast to none.
  c->addProperty("dataBindingHelper", +[](V* self) { return std::dynamic_pointer_cast<NSObject>(self->dataBindingHelper()); },
                 +[](V* self, id binder) {
                   auto helper = std::dynamic_pointer_cast<VXDataBindingHelperProtocol>(binder);
                   if (binder && !helper)
                     throw NSException(NSException::InvalidArgument,
                                       "setDataBindingHelper: takes a data binder, not " + binder->description());
                   self->setDataBindingHelper(std::move(helper));
                 });
  // This property has a getter only.
  c->addProperty("didSetFunctionInterface", +[](V* self) { return self->didSetFunctionInterface(); });
  c->addProperty("parentBackendRecordReference", +[](V* self) { return self->parentBackendRecordReference(); },
                 +[](V* self, id reference) { self->setParentBackendRecordReference(std::move(reference)); });

  // Each handler serves two selectors, so "initWith:" behaves exactly like
  // "initWithVariableClass:", and "initWithArrayVariableOf:" like "initWithArrayVariableOfClass:".
  auto single = +[](V* self, id cls) { return self->initWithVariableClass(classArgument(cls)); };
  auto list = +[](V* self, id cls) { return self->initWithArrayVariableOfClass(classArgument(cls)); };
  c->addInstanceMethod("initWithVariableClass:", single);
  c->addInstanceMethod("initWith:", single);
  c->addInstanceMethod("initWithArrayVariableOfClass:", list);
  c->addInstanceMethod("initWithArrayVariableOf:", list);
  c->addInstanceMethod("initWithVxObjectUniqueId:",
                       +[](V* self, std::string uniqueId) { return self->initWithVxObjectUniqueId(uniqueId); });
  c->addInstanceMethod("initWithArrayOfVXObjectUniqueId:",
                       +[](V* self, std::string uniqueId) { return self->initWithArrayOfVXObjectUniqueId(uniqueId); });
  c->addInstanceMethod("initWithVxMethodArgument:",
                       +[](V* self, Ref<VXMethodArgument> argument) { return self->initWithVxMethodArgument(argument); });
  c->addInstanceMethod("duplicateWithoutValue", +[](V* self) { return self->duplicateWithoutValue(); });
}

void registerJSONMapper() {
  using J = VXModelJSONMapper;
  ObjCClass* c = J::staticClass();
  AvailableMethodsProtocol::adopt(c, [](ObjCClass*) { return J::availableMethods(); });
  c->addClassMethod("method_decodeJSONtoVXModel", +[] { return J::method_decodeJSONtoVXModel(); });
  c->addClassMethod("method_encodeVXModelToJSON", +[] { return J::method_encodeVXModelToJSON(); });
  // A nil model throws before encoding starts. The mutable result is returned as an NSDictionary.
  c->addClassMethod("encodeVXModelToJSON:", +[](Ref<VXModel> model) -> Ref<NSDictionary> {
    return J::encodeVXModelToJSON(required(model, "encodeVXModelToJSON:"));
  });
  // A nil jsonDict is allowed here and yields the model with no variables written.
  c->addClassMethod("decodeJSONtoVXModelWithUniqueId:jsonDict:", +[](std::string uniqueId, Ref<NSDictionary> jsonDict) {
    return J::decodeJSONtoVXModel(uniqueId, jsonDict);
  });
}

}  // namespace

void registerVXModelClasses() {
  // The static local is initialised once, so later calls do nothing. If a step throws, the
  // initialisation does not complete and the next call runs every step again. The class faces are
  // all built before registerClasses runs.
  static const bool done = [] {
    registerModel();
    registerIndexer();
    registerVariable();
    registerJSONMapper();
    objc::registerClasses<VXModel, ObjectUniqueIdIndexer, VXVariable, VXModelJSONMapper>();
    return true;
  }();
  (void)done;
}
