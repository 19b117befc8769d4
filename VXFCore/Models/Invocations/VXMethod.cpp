/*
 * Builds, identifies and exposes VXMethod values. The designated initialiser stores the class, the
 * optional property chain, the selector and the descriptors, and derives the number operation;
 * every other initialiser and factory ends in it. A method named by identifier is found in its
 * class's availableMethods through a process-wide cache, keyed by class and invalidated by the
 * runtime's method-table generation. The identifier string alone decides equality and hashing. The
 * runtime face registers accessors and twenty-four generated constructor selectors, so interpreted
 * code can build a method with any mix of optional parts.
 */
#include "VXFCore/Models/Invocations/VXMethod.h"

#include <mutex>
#include <unordered_map>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Helpers/ClassObjects/ClassObjects.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Values/NSNumber+Methods.h"

Ref<VXMethod> VXMethod::initWithObjectClass(ObjCClass* objectClass, std::optional<std::string> targetProperty,
                                            std::string selector, Arguments methodArgumentsArray,
                                            Ref<VXMethodArgument> returnArgument) {
  objectClass_ = objectClass;
  targetPropertyKey_ = std::move(targetProperty);
  selector_ = std::move(selector);
  // Emptied because a cached lookup belongs to the previous class and selector, and a
  // re-initialised method must not reuse it.
  lookupCache_.forget();
  methodArgumentsArray_ = std::move(methodArgumentsArray);
  returnMethodArgument_ = std::move(returnArgument);
  // Reset here so that a method rebuilt from a list entry through this initialiser does not carry
  // the entry's display text.
  customDisplaySelector_.reset();
  // Computed last because it reads the fields stored above; a method with no property chain is
  // passed as acting on the object itself.
  valueOperation_ = NSNumberValueOperation::of(objectClass_, !targetPropertyKey_, selector_, methodArgumentsArray_,
                                               returnMethodArgument_.get());
  return selfRef();
}

namespace {

/// The described methods of classes by identifier, as their lists gave them
/// when the method tables were last changed. Every class's list is built by
/// class messages, so a list can only change with the tables (a library
/// registering more methods or replacing some): an entry made before the
/// last change is built again.
class DescribedMethodCache {
 public:
  /// The entry of the class's list with this identifier; none when the list
  /// has no such entry.
  Ref<VXMethod> find(ObjCClass* cls, std::string_view identifier) {
    // Read before the list is built. If the tables change while the list is being built, the
    // stored generation is already stale, and the next lookup builds the list again.
    const uint64_t generation = ObjCClass::methodTablesGeneration();
    {
      std::lock_guard lock(mutex_);
      auto known = classes_.find(cls);
      // An entry from an older generation falls through and is rebuilt. A class already listed in
      // this generation answers from the map, including a null answer when the identifier is
      // absent.
      if (known != classes_.end() && known->second.generation == generation) {
        auto entry = known->second.methods.find(identifier);
        return entry == known->second.methods.end() ? nullptr : entry->second;
      }
    }
    // Built outside the lock: the list's builders are class messages that
    // may look methods up themselves.
    ClassMethods listed{generation, {}};
    for (Ref<VXMethod>& entry : AvailableMethodsProtocol::availableMethods(cls))
      listed.methods.try_emplace(entry->methodUniqueIdentifier(), std::move(entry));
    auto entry = listed.methods.find(identifier);
    Ref<VXMethod> found = entry == listed.methods.end() ? nullptr : entry->second;
    std::lock_guard lock(mutex_);
    // Replaces the class's whole map, so identifiers that the new list no longer gives stop being
    // found.
    classes_[cls] = std::move(listed);
    return found;
  }

 private:
  struct TextHash {
    using is_transparent = void;
    // Hashing as string_view, together with is_transparent and equal_to<>, lets find take the
    // caller's string_view without making a std::string; std::string keys hash alike because they
    // convert to the same view.
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  struct ClassMethods {
    uint64_t generation;
    // The first entry of an identifier, as a walk of the list finds it.
    std::unordered_map<std::string, Ref<VXMethod>, TextHash, std::equal_to<>> methods;
  };

  std::mutex mutex_;
  std::unordered_map<const ObjCClass*, ClassMethods> classes_;
};

DescribedMethodCache& describedMethodCache() {
  // Created once through thread-safe static initialisation and never deleted, so it is not
  // destroyed while the program exits.
  static auto* const cache = new DescribedMethodCache();  // lives as long as the classes it keeps
  return *cache;
}

}  // namespace

Ref<VXMethod> VXMethod::initWithMethodUniqueIdentifier(std::string_view methodUniqueIdentifier) {
  // The class name is the text before the first '|', or the whole text when there is none; for
  // example "Cls|sel:|a.b" looks up the class Cls.
  std::string className(methodUniqueIdentifier.substr(0, methodUniqueIdentifier.find('|')));
  ObjCClass* cls = NSClassFromStringVexluneSafe(className);
  if (!cls) fatalError("VXMethod for class " + className + " not found");
  if (!AvailableMethodsProtocol::conforms(cls))
    fatalError("Class " + className + " not conform to AvailableMethodsProtocol");
  // A new method, sharing the entry's descriptors.
  if (Ref<VXMethod> entry = describedMethodCache().find(cls, methodUniqueIdentifier))
    return initWithObjectClass(entry->objectClass_, entry->targetPropertyKey_, entry->selector_,
                               entry->methodArgumentsArray_, entry->returnMethodArgument_);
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
  // Example: class Cls, selector "f:g:" and chain "a.b" give "Cls|f:g:|a.b". An empty chain gives
  // "Cls|f:g:|" and no chain gives "Cls|f:g:". A method with no class starts with the '|'.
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
  // Each pass skips past one colon; running out of colons before reaching index means there is no
  // such piece.
  for (size_t piece = 0; piece < index; ++piece) {
    size_t colon = selector_.find(':', begin);
    if (colon == std::string::npos) return std::nullopt;
    begin = colon + 1;
  }
  // When no colon follows, npos minus begin still reaches the end of the text. For "setA:andB:",
  // index 0 gives "setA", 1 gives "andB", 2 gives the empty text after the last colon, and 3 gives
  // none.
  return selector_.substr(begin, selector_.find(':', begin) - begin);
}

// False for a method with no class; otherwise the class object itself is asked, not its instances.
bool VXMethod::isClassMethod() const { return objectClass_ && objectClass_->respondsToSelector(selector_); }

bool VXMethod::isEqual(const NSObject* other) const {
  auto that = dynamic_cast<const VXMethod*>(other);
  // Distinct objects are compared only by identifier, so display text, descriptors and the lookup
  // cache never affect equality.
  return that && (that == this || that->methodUniqueIdentifier() == methodUniqueIdentifier());
}

// Hashes the same identifier that equality compares, so methods that are equal hash alike.
size_t VXMethod::hash() const { return std::hash<std::string>()(methodUniqueIdentifier()); }

// Runtime face ------------------------------------------------------------

namespace {

// The twelve initialisers and twelve factories differ only in which of
// their object arguments they take, so they are built from that.
void addConstructor(ObjCClass* c, bool factory, bool withTargetProperty, int argumentsForm, bool withReturn) {
  // Example: a factory with a property chain, a list and a result gives
  // "methodWithObjectClass:andTargetProperty:andSelector:andMethodArgumentsArray:andReturn:" with
  // count 5. An initialiser with none of the optional parts gives
  // "initWithObjectClass:andSelfTargetPropertyAndSelector:" with count 2.
  std::string selector = factory ? "methodWithObjectClass:" : "initWithObjectClass:";
  selector += withTargetProperty ? "andTargetProperty:andSelector:" : "andSelfTargetPropertyAndSelector:";
  if (argumentsForm == 1) selector += "andMethodArgument:";
  if (argumentsForm == 2) selector += "andMethodArgumentsArray:";
  if (withReturn) selector += "andReturn:";
  // The 2 covers the class and the selector, which every form takes; the count equals the number
  // of colons in the selector built above.
  size_t count = 2 + (withTargetProperty ? 1 : 0) + (argumentsForm ? 1 : 0) + (withReturn ? 1 : 0);
  auto signature =
      std::make_shared<NSMethodSignature>(TypeCode::Object, std::vector<TypeCode>(count, TypeCode::Object));
  // The flags are captured by value, so each registered imp reads its slots in the order that its
  // own selector lists them.
  MethodImp imp = [=](NSObject* receiver, std::span<const Slot> slots) -> Slot {
    using runtime_binding::ArgTraits;
    size_t i = 0;
    ObjCClass* objectClass = ClassObjects::classArgument(slots[i++].objectValue());
    std::optional<std::string> targetProperty;
    if (withTargetProperty) {
      targetProperty = ArgTraits<std::optional<std::string>>::from(slots[i], i);
      ++i;
    }
    std::string methodSelector = ArgTraits<std::string>::from(slots[i], i);
    ++i;
    VXMethod::Arguments arguments;
    if (argumentsForm == 1) {
      // In the single-argument form, a nil argument yields an empty list rather than a list that
      // holds null.
      if (auto argument = ArgTraits<Ref<VXMethodArgument>>::from(slots[i], i)) arguments.push_back(std::move(argument));
      ++i;
    } else if (argumentsForm == 2) {
      arguments = ArgTraits<VXMethod::Arguments>::from(slots[i], i);
      ++i;
    }
    Ref<VXMethodArgument> returnArgument = withReturn ? ArgTraits<Ref<VXMethodArgument>>::from(slots[i], i) : nullptr;
    // A factory makes a fresh method; an initialiser re-initialises the receiver, taken as a
    // VXMethod.
    Ref<VXMethod> method = factory ? std::make_shared<VXMethod>()
                                   : runtime_binding::receiverAs<VXMethod>(receiver, "initWithObjectClass:")->selfRef();
    return Slot(method->initWithObjectClass(objectClass, std::move(targetProperty), std::move(methodSelector),
                                            std::move(arguments), std::move(returnArgument)));
  };
  MethodEntry entry{std::move(selector), std::move(signature), std::move(imp)};
  // Factories go on the class object and initialisers on instances, matching the receiver each
  // kind is sent to.
  if (factory) c->addClassMethod(std::move(entry));
  else c->addInstanceMethod(std::move(entry));
}

}  // namespace

void VXMethod::declareRuntimeFace(objc::ClassDeclaration<VXMethod>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  using M = VXMethod;
  d.adopts("JSONDictEncodable").adopts("JSONDictDecodable");
  d.method("objectClass", &M::objectClass);
  d.method("targetPropertyKey", &M::targetPropertyKey);
  d.method("selector", &M::selector);
  d.method("methodArgumentsArray", &M::methodArgumentsArray);
  d.method("returnMethodArgument", &M::returnMethodArgument);
  d.property("customDisplaySelector", &M::customDisplaySelector, &M::setCustomDisplaySelector);
  d.method("withCustomDisplaySelector:", &M::withCustomDisplaySelector);
  d.method("methodUniqueIdentifier", &M::methodUniqueIdentifier);
  d.method("isClassMethod", &M::isClassMethod);
  // A negative position names no piece.
  d.method(
      "argumentNameAt:", +[](M* self, NSInteger index) {
        return index < 0 ? std::nullopt : self->argumentName(static_cast<size_t>(index));
      });
  d.method("JSONDictionary", &M::jsonDictionary);
  d.method("initWithJSONDictionary:", &M::initWithJSONDictionary);
  d.method("initWithMethodUniqueIdentifier:", &M::initWithMethodUniqueIdentifier);
  // Walks every combination, 2 × 2 × 3 × 2, which gives the twenty-four selectors.
  for (bool factory : {false, true})
    for (bool withTargetProperty : {false, true})
      for (int argumentsForm : {0, 1, 2})
        for (bool withReturn : {false, true})
          addConstructor(d.objcClass(), factory, withTargetProperty, argumentsForm, withReturn);
}
