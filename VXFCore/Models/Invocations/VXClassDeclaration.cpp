#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "Platform/Runtime/Errors.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"

namespace {

Ref<VXMethodArgument> copyOf(const Ref<VXMethodArgument>& descriptor) {
  return descriptor ? descriptor->copyDescriptor() : nullptr;
}

/// The builders each declared class lists, in order; read while its
/// subclasses declare theirs (a superclass is declared first). Used only by
/// declarations, which the runtime runs one at a time.
std::unordered_map<const ObjCClass*, std::vector<std::string>>& listedBuilders() {
  static std::unordered_map<const ObjCClass*, std::vector<std::string>> lists;
  return lists;
}

/// The builders kept off the runtime, per class. Written by declarations,
/// read by any thread that builds a described method.
class BuildersOffRuntime {
 public:
  void add(const ObjCClass* cls, const std::shared_ptr<DescribedEntry>& entry) {
    std::unique_lock lock(mutex_);
    builders_[cls][entry->builder()] = entry;
  }
  std::shared_ptr<DescribedEntry> find(const ObjCClass* cls, std::string_view builder) const {
    std::shared_lock lock(mutex_);
    auto forClass = builders_.find(cls);
    if (forClass == builders_.end()) return nullptr;
    auto entry = forClass->second.find(builder);
    return entry == forClass->second.end() ? nullptr : entry->second;
  }

 private:
  struct Hash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  mutable std::shared_mutex mutex_;
  std::unordered_map<const ObjCClass*,
                     std::unordered_map<std::string, std::shared_ptr<DescribedEntry>, Hash, std::equal_to<>>>
      builders_;
};

BuildersOffRuntime& buildersOffRuntime() {
  static BuildersOffRuntime builders;
  return builders;
}

}  // namespace

DescribedEntry::DescribedEntry(std::string builder, std::string selector, VXMethod::Arguments arguments,
                               Ref<VXMethodArgument> result)
    : builder_(std::move(builder)),
      selector_(std::move(selector)),
      arguments_(std::move(arguments)),
      result_(std::move(result)) {}

DescribedEntry& DescribedEntry::on(std::string targetProperty) {
  targetProperty_ = std::move(targetProperty);
  return *this;
}

DescribedEntry& DescribedEntry::displayed(std::string text) {
  displayed_ = std::move(text);
  return *this;
}

DescribedEntry& DescribedEntry::unlisted() {
  listed_ = false;
  return *this;
}

DescribedEntry& DescribedEntry::forClass(ObjCClass* cls) {
  fixedClass_ = cls;
  return *this;
}

Ref<VXMethod> DescribedEntry::build(ObjCClass* cls) const {
  VXMethod::Arguments arguments;
  arguments.reserve(arguments_.size());
  for (const auto& argument : arguments_) arguments.push_back(copyOf(argument));
  auto method = VXMethod::methodWithObjectClass(fixedClass_ ? fixedClass_ : cls, targetProperty_, selector_,
                                                std::move(arguments), copyOf(result_));
  if (displayed_) method->setCustomDisplaySelector(*displayed_);
  return method;
}

DescribedEntry& DescribedMethods::add(std::string builder, std::string selector, VXMethod::Arguments arguments,
                                      Ref<VXMethodArgument> result) {
  auto entry = std::make_shared<DescribedEntry>(std::move(builder), std::move(selector), std::move(arguments),
                                                std::move(result));
  entries_.push_back(entry);
  if (buildersOffRuntime_) {
    buildersOffRuntime().add(cls_, entry);
    return *entry;
  }
  static const auto signature = std::make_shared<NSMethodSignature>(TypeCode::Object, std::vector<TypeCode>{});
  // A class message's receiver is the class it was sent to.
  cls_->addClassMethod(
      MethodEntry{entry->builder(), signature, [entry](NSObject* receiver, std::span<const Slot>) -> Slot {
                    return Slot(entry->build(static_cast<ObjCClass*>(receiver)));
                  }});
  return *entry;
}

void DescribedMethods::keepBuildersOffRuntime() {
  if (!entries_.empty())
    fatalError(cls_->name() + " keeps its builders off the runtime after declaring " + entries_.front()->builder());
  buildersOffRuntime_ = true;
}

void DescribedMethods::finish() {
  if (entries_.empty() && !withSuperclassEntries_ && !offerEmpty_) return;
  auto isIn = [](const std::vector<std::string>& list, const std::string& builder) {
    return std::find(list.begin(), list.end(), builder) != list.end();
  };
  std::vector<std::string> builders;
  if (withSuperclassEntries_) {
    // A class that declares no list inherits its superclass's as it is, so
    // the nearest ancestor with a list gives the superclass's entries.
    auto inherited = listedBuilders().end();
    for (const ObjCClass* ancestor = cls_->superclass(); ancestor && inherited == listedBuilders().end();
         ancestor = ancestor->superclass())
      inherited = listedBuilders().find(ancestor);
    if (inherited == listedBuilders().end())
      fatalError(cls_->name() + " lists the described methods of its superclass, which declared none before it");
    builders = inherited->second;
  } else if (!offerEmpty_) {
    // A class that only replaces entries of the list it inherits keeps that
    // list: the inherited "availableMethods" sends its builders to the class
    // asked, so the replacements are used.
    for (const ObjCClass* ancestor = cls_->superclass(); ancestor; ancestor = ancestor->superclass()) {
      auto inherited = listedBuilders().find(ancestor);
      if (inherited == listedBuilders().end()) continue;
      if (std::all_of(entries_.begin(), entries_.end(), [&](const auto& entry) {
            return !entry->isListed() || isIn(inherited->second, entry->builder());
          })) {
        listedBuilders()[cls_] = inherited->second;
        return;
      }
      break;
    }
  }
  for (const auto& entry : entries_)
    if (entry->isListed() && !isIn(builders, entry->builder())) builders.push_back(entry->builder());
  listedBuilders()[cls_] = builders;
  AvailableMethodsProtocol::adopt(cls_, [builders = std::move(builders)](ObjCClass* asked) {
    AvailableMethodsProtocol::List methods;
    methods.reserve(builders.size());
    // Sent by selector, so that a subclass's builder of the same name is used.
    for (const auto& builder : builders) methods.push_back(describedMethod(asked, builder));
    return methods;
  });
}

namespace {

enum class BuilderFound { none, offRuntime, message };

/// Where the nearest builder of that name is, for `cls`: kept off the
/// runtime (`entry`), a class message, or nowhere.
BuilderFound findBuilder(ObjCClass* cls, std::string_view builder, std::shared_ptr<DescribedEntry>& entry) {
  const MethodEntry* message = cls->classMethod(builder);  // runs the declarations first
  for (const ObjCClass* c = cls; c; c = c->superclass()) {
    entry = buildersOffRuntime().find(c, builder);
    if (entry) return BuilderFound::offRuntime;
    // The class message is this class's own when its superclass answers
    // another one, or none.
    if (message && (!c->superclass() || c->superclass()->classMethod(builder) != message)) return BuilderFound::message;
  }
  return BuilderFound::none;
}

}  // namespace

Ref<VXMethod> describedMethod(ObjCClass* cls, std::string_view builder) {
  std::shared_ptr<DescribedEntry> entry;
  if (findBuilder(cls, builder, entry) == BuilderFound::offRuntime) return entry->build(cls);
  return objc::send<Ref<VXMethod>>(cls->self(), builder);
}

Ref<VXMethod> describedMethodIfDeclared(ObjCClass* cls, std::string_view builder) {
  std::shared_ptr<DescribedEntry> entry;
  switch (findBuilder(cls, builder, entry)) {
    case BuilderFound::offRuntime: return entry->build(cls);
    case BuilderFound::message: return objc::send<Ref<VXMethod>>(cls->self(), builder);
    case BuilderFound::none: break;
  }
  return nullptr;
}
