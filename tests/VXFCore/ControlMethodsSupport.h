#pragma once
// Running the described methods of a control by identifier, as a user
// function's statements run them, and checking each listed setter against
// the getter that reads its value back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

inline id call(const id& receiver, std::string_view identifier, VXInvocation::Arguments arguments = {}) {
  return VXMethodInvocation::methodInvocationWithObject(
             receiver, VXMethod::methodWithMethodUniqueIdentifier(identifier), std::move(arguments))
      ->invokeAndGetReturnedObject();
}

/// The identifiers a class lists after the view's entries.
inline std::vector<std::string> ownEntries(ObjCClass* cls) {
  const size_t viewCount = AvailableMethodsProtocol::availableMethods(VXView::staticClass()).size();
  std::vector<std::string> identifiers;
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  for (size_t i = viewCount; i < methods.size(); ++i) identifiers.push_back(methods[i]->methodUniqueIdentifier());
  return identifiers;
}

inline id state(NSUInteger raw) { return NSNumber::numberWithUnsignedLongLong(raw); }

/// A setter and the getter that reads its value back; `state` is passed
/// to both (after the value for the setter) when given.
struct Pair {
  const char* setter;
  const char* getter;
  id value;
  id state = nullptr;
};

inline void checkPairs(const id& receiver, const std::vector<Pair>& pairs) {
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(pair.setter);
    VXInvocation::Arguments setterArguments, getterArguments;
    setterArguments.push_back(pair.value);
    if (pair.state) {
      setterArguments.push_back(pair.state);
      getterArguments.push_back(pair.state);
    }
    call(receiver, pair.setter, setterArguments);
    id read = call(receiver, pair.getter, getterArguments);
    EXPECT_TRUE(read && read->isEqual(pair.value.get()))
        << pair.getter << " answers " << (read ? read->description() : "none") << ", not " << pair.value->description();
  }
}

/// Every listed entry is in the table, as a setter or a getter, or among
/// those tested `elsewhere`.
inline void expectCovered(ObjCClass* cls, const std::vector<Pair>& pairs, const std::set<std::string>& elsewhere = {}) {
  std::set<std::string> tested = elsewhere;
  for (const Pair& pair : pairs) tested.insert({pair.setter, pair.getter});
  for (const std::string& identifier : ownEntries(cls)) EXPECT_TRUE(tested.count(identifier)) << identifier;
}
