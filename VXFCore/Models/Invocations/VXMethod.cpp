#include "Models/Invocations/VXMethod.h"

#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Runtime/Errors.h"

Ref<VXMethod> VXMethod::initWithObjectClass(ObjCClass* objectClass, std::optional<std::string> targetProperty,
                                            std::string selector, Arguments methodArgumentsArray,
                                            Ref<VXMethodArgument> returnArgument) {
  objectClass_ = objectClass;
  targetPropertyKey_ = std::move(targetProperty);
  selector_ = std::move(selector);
  lookupCache_.forget();
  methodArgumentsArray_ = std::move(methodArgumentsArray);
  returnMethodArgument_ = std::move(returnArgument);
  customDisplaySelector_.reset();
  return selfRef();
}

Ref<VXMethod> VXMethod::initWithMethodUniqueIdentifier(std::string_view methodUniqueIdentifier) {
  std::string className(methodUniqueIdentifier.substr(0, methodUniqueIdentifier.find('|')));
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  if (!cls) fatalError("VXMethod for class " + className + " not found");
  if (!AvailableMethodsProtocol::conforms(cls))
    fatalError("Class " + className + " not conform to AvailableMethodsProtocol");
  for (const auto& entry : AvailableMethodsProtocol::availableMethods(cls)) {
    if (entry->methodUniqueIdentifier() == methodUniqueIdentifier)
      return initWithObjectClass(entry->objectClass_, entry->targetPropertyKey_, entry->selector_,
                                 entry->methodArgumentsArray_, entry->returnMethodArgument_);
  }
  fatalError("VXMethod with " + std::string(methodUniqueIdentifier) + " not found");
}

Ref<VXMethod> VXMethod::methodWithObjectClass(ObjCClass* objectClass, std::optional<std::string> targetProperty,
                                              std::string selector, Arguments methodArgumentsArray,
                                              Ref<VXMethodArgument> returnArgument) {
  return std::make_shared<VXMethod>()->initWithObjectClass(objectClass, std::move(targetProperty), std::move(selector),
                                                           std::move(methodArgumentsArray), std::move(returnArgument));
}

Ref<VXMethod> VXMethod::methodWithMethodUniqueIdentifier(std::string_view methodUniqueIdentifier) {
  return std::make_shared<VXMethod>()->initWithMethodUniqueIdentifier(methodUniqueIdentifier);
}

Ref<VXMethod> VXMethod::withCustomDisplaySelector(std::string text) {
  customDisplaySelector_ = std::move(text);
  return selfRef();
}

std::string VXMethod::methodUniqueIdentifier() const {
  std::string identifier = objectClass_ ? objectClass_->name() : std::string();
  identifier += '|';
  identifier += selector_;
  if (targetPropertyKey_) {
    identifier += '|';
    identifier += *targetPropertyKey_;
  }
  return identifier;
}

std::optional<std::string> VXMethod::argumentName(size_t index) const {
  size_t begin = 0;
  for (size_t piece = 0; piece < index; ++piece) {
    size_t colon = selector_.find(':', begin);
    if (colon == std::string::npos) return std::nullopt;
    begin = colon + 1;
  }
  return selector_.substr(begin, selector_.find(':', begin) - begin);
}

bool VXMethod::isClassMethod() const { return objectClass_ && objectClass_->respondsToSelector(selector_); }

bool VXMethod::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXMethod*>(other);
  return that && (that == this || that->methodUniqueIdentifier() == methodUniqueIdentifier());
}

size_t VXMethod::hash() const { return std::hash<std::string>()(methodUniqueIdentifier()); }
