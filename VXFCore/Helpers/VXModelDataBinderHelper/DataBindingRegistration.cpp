/*
 * Registers three classes with the object runtime by hand: the data binder's properties and
 * methods, the user defaults' class messages and described methods, and the singletons helper's
 * lookup. registerDataBindingClasses runs all of it once, inside a function-local static
 * initializer. It first names the two protocols the binder tests views for, then adds each class's
 * members, and only then registers the three classes together. Each lambda converts between
 * runtime values and the C++ call; for example, a null path pointer becomes nil.
 */
#include "Helpers/VXModelDataBinderHelper/DataBindingRegistration.h"

#include "Foundation/NSArray.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSString.h"
#include "Helpers/Singletons/SingletonsHelper.h"
#include "Helpers/UserDefaults/VXUserDefaults.h"
#include "Helpers/VXModelDataBinderHelper/VXModelDataBinderHelper.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXModel/VXModel.h"
#include "Models/VXVariable/VXVariable.h"
#include "Runtime/Errors.h"
#include "Runtime/ObjCRuntime.h"

namespace {

void registerBinder() {
  using B = VXModelDataBinderHelper;
  ObjCClass* c = B::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  // The setter accepts nil, which clears the model through setModel. Any object that is not a
  // VXModel throws InvalidArgument instead of being stored as none.
  c->addProperty("model", +[](B* self) { return std::static_pointer_cast<NSObject>(self->model()); },
                 +[](B* self, id model) {
                   auto vxModel = cast<VXModel>(model);
                   if (model && !vxModel)
                     throw NSException(NSException::InvalidArgument, "setModel: takes a model, not " + model->description());
                   self->setModel(vxModel);
                 });
  c->addProperty("dataBindingPathsDict", +[](B* self) { return self->jsonDictionary(); },
                 +[](B* self, Ref<NSDictionary> paths) {
                   // The setter parses the archive dictionary through a throwaway binder. A
                   // malformed dictionary therefore replaces the bindings with an empty set, never
                   // a partial one.
                   self->setDataBindingPathsDict(B::binderWithJSONDictionary(paths)->dataBindingPathsDict());
                 });
  c->addInstanceMethod("isVxViewBinded:", +[](B* self, Ref<VXObject> view) { return self->isVxViewBinded(view.get()); });
  c->addInstanceMethod("getPathBindedToVXView:", +[](B* self, Ref<VXObject> view) -> id {
    // A null pointer means the view is bound nowhere and becomes nil. Otherwise the path text is
    // copied into a new NSString.
    const std::string* path = self->getPathBindedToVXView(view.get());
    return path ? NSString::stringWithUTF8String(*path) : nullptr;
  });
  c->addInstanceMethod("updateBindedVxViews:", +[](B* self, Ref<VXVariable> variable) {
    // A nil variable updates nothing instead of reaching updateBindedVxViews.
    if (variable) self->updateBindedVxViews(variable);
  });
  c->addInstanceMethod("JSONDictionary", +[](B* self) { return self->jsonDictionary(); });
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](B* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  // init is initWithJSONDictionary with none, which leaves no model and no bindings.
  c->addInstanceMethod("init", +[](B* self) { return self->initWithJSONDictionary(nullptr); });
}

void registerUserDefaults() {
  using U = VXUserDefaults;
  ObjCClass* c = U::staticClass();
  // The helper's operations are all static, so init just hands back the object itself.
  c->addInstanceMethod("init", +[](U* self) { return self->selfRef(); });
  // Each class message takes the key as a std::string, which converts to the string_view the
  // static operations take.
  c->addClassMethod("objectExistsForKey:", +[](std::string key) { return U::objectExists(key); });
  c->addClassMethod("getStringForKey:", +[](std::string key) { return U::getString(key); });
  c->addClassMethod("getStringsArrayForKey:", +[](std::string key) { return U::getStringsArray(key); });
  c->addClassMethod("getIntegerForKey:", +[](std::string key) { return U::getInteger(key); });
  c->addClassMethod("getFloatForKey:", +[](std::string key) { return U::getFloat(key); });
  c->addClassMethod("getBoolForKey:", +[](std::string key) { return U::getBool(key); });
  c->addClassMethod("getDictionaryForKey:", +[](std::string key) { return U::getDictionary(key); });
  c->addClassMethod("getDictionaryArrayForKey:", +[](std::string key) { return U::getDictionaryArray(key); });
  c->addClassMethod("setString:forKey:", +[](std::string value, std::string key) { U::setString(value, key); });
  c->addClassMethod("setStringsArray:forKey:", +[](Ref<NSArray> value, std::string key) { U::setStringsArray(value, key); });
  c->addClassMethod("setInteger:forKey:", +[](NSInteger value, std::string key) { U::setInteger(value, key); });
  c->addClassMethod("setFloat:forKey:", +[](float value, std::string key) { U::setFloat(value, key); });
  c->addClassMethod("setBool:forKey:", +[](bool value, std::string key) { U::setBool(value, key); });
  c->addClassMethod("setDictionary:forKey:", +[](Ref<NSDictionary> value, std::string key) { U::setDictionary(value, key); });
  c->addClassMethod("setDictionaryArray:forKey:",
                    +[](Ref<NSArray> value, std::string key) { U::setDictionaryArray(value, key); });
  c->addClassMethod("removeObjectForKey:", +[](std::string key) { U::removeObject(key); });
  c->addClassMethod("resetUserDefaults", +[] { U::resetUserDefaults(); });
  // This reset needs no current application, unlike resetUserDefaults above.
  c->addClassMethod("resetUserDefaultsForAppWithUniqueId:",
                    +[](std::string uniqueId) { U::resetUserDefaultsForApp(uniqueId); });
  // Seventeen described methods are offered, one per operation except
  // resetUserDefaultsForAppWithUniqueId, which is reached only as a class message. The string-list
  // entries are named method_getStringArray and method_setStringArray.
  AvailableMethodsProtocol::offer(c, {{"method_objectExists", &U::method_objectExists},
                   {"method_getString", &U::method_getString},
                   {"method_getStringArray", &U::method_getStringArray},
                   {"method_getInteger", &U::method_getInteger},
                   {"method_getFloat", &U::method_getFloat},
                   {"method_getBool", &U::method_getBool},
                   {"method_getDictionary", &U::method_getDictionary},
                   {"method_getDictionaryArray", &U::method_getDictionaryArray},
                   {"method_setString", &U::method_setString},
                   {"method_setStringArray", &U::method_setStringArray},
                   {"method_setInteger", &U::method_setInteger},
                   {"method_setFloat", &U::method_setFloat},
                   {"method_setBool", &U::method_setBool},
                   {"method_setDictionary", &U::method_setDictionary},
                   {"method_setDictionaryArray", &U::method_setDictionaryArray},
                   {"method_removeObjectForKey", &U::method_removeObjectForKey},
                   {"method_resetUserDefaults", &U::method_resetUserDefaults}});
}

void registerSingletons() {
  using S = SingletonsHelper;
  ObjCClass* c = S::staticClass();
  c->addInstanceMethod("init", +[](S* self) { return self->selfRef(); });
  // The singleton variable is looked up in the current application by the model's unique id.
  c->addClassMethod("getSingletonVariableFromCurrentApplicationWithVxModelUniqueId:",
                    +[](std::string uniqueId) { return S::getSingletonVariableFromCurrentApplication(uniqueId); });
  AvailableMethodsProtocol::offer(c, {{"method_getSingletonVariableWithVXObjectUniqueId", &S::method_getSingletonVariableWithVXObjectUniqueId}});
}

}  // namespace

void registerDataBindingClasses() {
  // The lambda runs only on the first call, and C++ makes concurrent first callers wait for it, so
  // repeated calls never register anything twice.
  static const bool done = [] {
    // Both protocols are named before any class is set up.
    objc::protocol("VXViewUpdateFromVXVariableProtocol");
    objc::protocol("AutomatedArrayDatasourceProtocol");
    registerBinder();
    registerUserDefaults();
    registerSingletons();
    // The classes are registered only after the members above have been added to them.
    objc::registerClasses<VXModelDataBinderHelper, VXUserDefaults, SingletonsHelper>();
    return true;
  }();
  (void)done;
}
