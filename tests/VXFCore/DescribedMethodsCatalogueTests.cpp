// Every described method that a registered class lists reaches a method
// that exists on its target, with as many arguments as it describes and of
// the kinds its descriptors declare. The walk goes through the method
// tables only: a property chain ("view.layer") is followed through the
// classes of the bound properties' results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/Runtime/TypeEncoding.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "tests/VXFCore/TestSupport.h"

namespace DescribedMethodsCatalogueTests {

namespace {

/// Whether a slot of `code` can carry what `descriptor` describes. Numbers
/// cross boxed or unboxed, so a scalar kind may meet an object slot and a
/// number object a scalar one.
bool carries(TypeCode code, const VXMethodArgument& descriptor) {
  switch (descriptor.type()) {
    case VXMethodArgumentTypeInteger: return isIntegerCode(code) || code == TypeCode::Object;
    case VXMethodArgumentTypeBool: return code == TypeCode::Bool || code == TypeCode::Char || code == TypeCode::Object;
    case VXMethodArgumentTypeFloat: return isFloatingCode(code) || code == TypeCode::Object;
    case VXMethodArgumentTypeBlock: return code == TypeCode::Block;
    case VXMethodArgumentTypeObject:
    case VXMethodArgumentTypeVXObject:
      if (code == TypeCode::Object) return true;
      // A number object unboxes into any scalar slot.
      return descriptor.argumentClass() && descriptor.argumentClass()->isSubclassOfClass(NSNumber::staticClass()) &&
             code != TypeCode::Void && code != TypeCode::Block;
  }
  return false;
}

std::vector<std::string> split(const std::string& chain) {
  std::vector<std::string> keys;
  size_t begin = 0;
  while (begin <= chain.size()) {
    size_t dot = chain.find('.', begin);
    if (dot == std::string::npos) dot = chain.size();
    if (dot > begin) keys.push_back(chain.substr(begin, dot - begin));
    begin = dot + 1;
  }
  return keys;
}

/// What is wrong with one entry; empty when it resolves.
std::string faultOf(const VXMethod& method) {
  ObjCClass* target = method.objectClass();
  if (!target) return "no class";
  const MethodEntry* entry = nullptr;
  if (method.targetPropertyKey()) {
    for (const std::string& key : split(*method.targetPropertyKey())) {
      const MethodEntry* step = target->instanceMethod(key);
      if (!step) return "no property \"" + key + "\" on " + target->name();
      if (!step->signature->argumentTypes().empty()) return "\"" + key + "\" on " + target->name() + " takes arguments";
      if (!step->resultClass) return "the class of \"" + key + "\" on " + target->name() + " is not known";
      target = step->resultClass();
    }
    entry = target->instanceMethod(method.selector());
  } else {
    entry = method.isClassMethod() ? target->classMethod(method.selector()) : target->instanceMethod(method.selector());
  }
  if (!entry) return "no method \"" + method.selector() + "\" on " + target->name();

  const auto& codes = entry->signature->argumentTypes();
  const auto& described = method.methodArgumentsArray();
  if (codes.size() != described.size())
    return std::to_string(described.size()) + " arguments described, " + std::to_string(codes.size()) + " taken";
  for (size_t i = 0; i < codes.size(); ++i)
    if (!described[i] || !carries(codes[i], *described[i]))
      return "argument " + std::to_string(i) + " is not of the described kind";
  if (const auto& result = method.returnMethodArgument(); result && !carries(entry->signature->returnType(), *result))
    return "the result is not of the described kind";
  return {};
}

TEST(DescribedMethodsCatalogue, EveryListedEntryResolvesOnItsTargetWithTheDescribedKinds) {
  std::vector<std::string> faults;
  size_t walked = 0;
  for (ObjCClass* cls : classesOfTheLibraries()) {
    if (!AvailableMethodsProtocol::conforms(cls)) continue;
    for (const auto& method : AvailableMethodsProtocol::availableMethods(cls)) {
      ++walked;
      if (std::string fault = faultOf(*method); !fault.empty())
        faults.push_back(method->methodUniqueIdentifier() + ": " + fault);
    }
  }
  EXPECT_THAT(faults, testing::IsEmpty());
  // The walk met the catalogues at all (the view's alone lists 38 entries).
  EXPECT_GT(walked, 100u);
}

TEST(DescribedMethodsCatalogue, TheWalkFindsAnEntryThatResolvesNowhere) {
  auto missing = VXMethod::methodWithObjectClass(NSNumber::staticClass(), std::nullopt,
                                                 "noSuchSelector:", {VXMethodArgument::notNullInt()});
  EXPECT_THAT(faultOf(*missing), testing::HasSubstr("no method \"noSuchSelector:\""));
  auto badChain = VXMethod::methodWithObjectClass(NSNumber::staticClass(), "noSuchProperty", "description");
  EXPECT_THAT(faultOf(*badChain), testing::HasSubstr("no property \"noSuchProperty\""));
}

}  // namespace

}  // namespace DescribedMethodsCatalogueTests
