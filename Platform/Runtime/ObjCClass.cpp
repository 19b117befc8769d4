#include "Platform/Runtime/ObjCClass.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

#include "Platform/Runtime/ObjCProtocol.h"

namespace {

/// Guards every class's method tables and protocol list: registration may
/// still add to them while other threads send messages.
std::shared_mutex& tablesMutex() {
  static auto* const mutex = new std::shared_mutex();  // lives for the whole run
  return *mutex;
}

/// Serialises the running of declarations, across all classes and threads.
/// A declaration may ask about other classes (and so run theirs) on the
/// same thread, hence recursive; it is never taken while the tables' lock is
/// held, so a declaration may add methods (taking that lock) freely.
std::recursive_mutex& declaringMutex() {
  static auto* const mutex = new std::recursive_mutex();  // lives for the whole run
  return *mutex;
}

/// The declaration running on this thread (the innermost: a declaration
/// may run another class's), which the methods added meanwhile record.
thread_local ObjCClass::Declaration runningDeclaration = nullptr;

void run(ObjCClass::Declaration declaration) {
  struct Restore {
    ObjCClass::Declaration outer;
    ~Restore() { runningDeclaration = outer; }
  } restore{runningDeclaration};
  runningDeclaration = declaration;
  declaration();
}

}  // namespace

ObjCClass::ObjCClass(std::string name, ObjCClass* superclass, Factory factory)
    : name_(std::move(name)), superclass_(superclass), factory_(factory) {}

ObjCClass* ObjCClass::make(const char* name, ObjCClass* superclass, Factory factory) {
  // Class objects are never freed: the list keeps each one owned (so that it
  // can be passed around as an object) for the whole run.
  static auto* const all = new std::vector<Ref<ObjCClass>>();
  static std::mutex mutex;
  auto cls = std::make_shared<ObjCClass>(name, superclass, factory);
  std::lock_guard lock(mutex);
  all->push_back(cls);
  return cls.get();
}

id ObjCClass::createInstance() const { return factory_ ? factory_() : nullptr; }

void ObjCClass::addDeclaration(Declaration declaration) {
  std::lock_guard lock(declaringMutex());
  if (std::find(declarations_.begin(), declarations_.end(), declaration) != declarations_.end()) return;
  declarations_.push_back(declaration);
  // A class already declared (or being declared) takes a later declaration
  // at once, after what ran before it.
  if (faceDeclared_.load(std::memory_order_relaxed) || declaring_) {
    ++declarationsRun_;
    run(declaration);
  }
}

void ObjCClass::declarePendingFace() const {
  std::lock_guard lock(declaringMutex());
  // Declared meanwhile by another thread, or being declared by this one
  // (a declaration that asks about its own class sees what it added so far).
  if (faceDeclared_.load(std::memory_order_relaxed) || declaring_) return;
  declaring_ = true;
  struct Done {
    const ObjCClass* cls;
    ~Done() { cls->declaring_ = false; }
  } done{this};
  if (superclass_) superclass_->declareFace();
  // Counted before it runs: a declaration that fails is not run again.
  while (declarationsRun_ < declarations_.size()) run(declarations_[declarationsRun_++]);
  faceDeclared_.store(true, std::memory_order_release);
}

const MethodEntry* ObjCClass::Table::find(std::string_view selector) const {
  auto it = index.find(selector);
  return it == index.end() ? nullptr : current[it->second];
}

void ObjCClass::Table::add(MethodEntry entry) {
  const MethodEntry* added = &entries.emplace_front(std::move(entry));
  auto [it, isNew] = index.try_emplace(added->selector, current.size());
  if (isNew) current.push_back(added);
  else current[it->second] = added;  // the replaced entry stays where it is
  methodTablesGeneration_.fetch_add(1, std::memory_order_acq_rel);
}

const MethodEntry* ObjCClass::instanceMethod(std::string_view selector) const {
  declareFace();
  std::shared_lock lock(tablesMutex());
  for (const ObjCClass* cls = this; cls; cls = cls->superclass_)
    if (const MethodEntry* entry = cls->instanceMethods_.find(selector)) return entry->withholds() ? nullptr : entry;
  return nullptr;
}

bool ObjCClass::withholdsInstanceSelector(std::string_view selector) const {
  declareFace();
  std::shared_lock lock(tablesMutex());
  for (const ObjCClass* cls = this; cls; cls = cls->superclass_)
    if (const MethodEntry* entry = cls->instanceMethods_.find(selector)) return entry->withholds();
  return false;
}

bool ObjCClass::instanceSelectorStops(std::string_view selector) const {
  declareFace();
  std::shared_lock lock(tablesMutex());
  for (const ObjCClass* cls = this; cls; cls = cls->superclass_) {
    if (std::ranges::find(cls->stoppingInstanceSelectors_, selector) != cls->stoppingInstanceSelectors_.end())
      return true;
    if (cls->instanceMethods_.find(selector)) return false;
  }
  return false;
}

const MethodEntry* ObjCClass::classMethod(std::string_view selector) const {
  declareFace();
  std::shared_lock lock(tablesMutex());
  for (const ObjCClass* cls = this; cls; cls = cls->superclass_)
    if (const MethodEntry* entry = cls->classMethods_.find(selector)) return entry;
  return nullptr;
}

/// The selectors of the entries that answer, or of those that withhold.
static std::vector<std::string> selectorsOf(const std::vector<const MethodEntry*>& entries, bool withheld = false) {
  std::shared_lock lock(tablesMutex());
  std::vector<std::string> selectors;
  selectors.reserve(entries.size());
  for (const MethodEntry* entry : entries)
    if (entry->withholds() == withheld) selectors.push_back(entry->selector);
  return selectors;
}

std::vector<std::string> ObjCClass::ownInstanceSelectors() const {
  declareFace();
  return selectorsOf(instanceMethods_.current);
}

std::vector<std::string> ObjCClass::ownClassSelectors() const {
  declareFace();
  return selectorsOf(classMethods_.current);
}

std::vector<std::string> ObjCClass::ownWithheldInstanceSelectors() const {
  declareFace();
  return selectorsOf(instanceMethods_.current, true);
}

// A change from outside the class's declarations comes after them, as it
// would if they had run at registration.
void ObjCClass::addInstanceMethod(MethodEntry entry) {
  declareFace();
  entry.declaration = runningDeclaration;
  std::unique_lock lock(tablesMutex());
  instanceMethods_.add(std::move(entry));
}

void ObjCClass::withholdInstanceSelector(std::string selector) {
  addInstanceMethod(MethodEntry{std::move(selector), nullptr, nullptr});
}

void ObjCClass::markInstanceSelectorStops(std::string selector) {
  declareFace();
  std::unique_lock lock(tablesMutex());
  if (std::ranges::find(stoppingInstanceSelectors_, selector) == stoppingInstanceSelectors_.end())
    stoppingInstanceSelectors_.push_back(std::move(selector));
}

void ObjCClass::addClassMethod(MethodEntry entry) {
  declareFace();
  entry.declaration = runningDeclaration;
  std::unique_lock lock(tablesMutex());
  classMethods_.add(std::move(entry));
}

void ObjCClass::addProtocol(ObjCProtocol* protocol) {
  declareFace();
  std::unique_lock lock(tablesMutex());
  if (std::find(protocols_.begin(), protocols_.end(), protocol) == protocols_.end()) protocols_.push_back(protocol);
}

bool ObjCClass::conformsToProtocol(const ObjCProtocol* protocol) const {
  if (!protocol) return false;
  declareFace();
  std::shared_lock lock(tablesMutex());
  for (const ObjCClass* cls = this; cls; cls = cls->superclass_)
    for (ObjCProtocol* adopted : cls->protocols_)
      if (adopted->inheritsFrom(protocol)) return true;
  return false;
}

bool ObjCClass::respondsToSelector(std::string_view selector) const { return classMethod(selector) != nullptr; }
