#pragma once
// A table of what classes show the runtime and what they keep off it, for
// the face tests of each library. A row names a class by its runtime name,
// the selectors its instances and the class itself answer and those they
// must not answer (inherited ones count), and what the class keeps off as
// a whole; names of classes the runtime must not know at all are checked
// apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace RuntimeFaceTable {

using Selectors = std::vector<const char*>;

/// What a class keeps off as a whole, as flags of a row.
enum KeepsOff : unsigned {
  noWholeSide = 0,
  /// No instance selector of its own (inherited ones are its superclass's).
  ownInstanceSelectors = 1u << 0,
  /// No class selector of its own.
  ownClassSelectors = 1u << 1,
  /// No builder of a described method ("method_...") of its own among its
  /// class selectors: its list reaches them from C++.
  ownBuilders = 1u << 2,
  /// No selector of its own on either side but those the row lists as
  /// visible: whatever else it answers, it inherits.
  onlyListedOwnSelectors = 1u << 3,
};

struct Row {
  const char* className;
  Selectors instanceVisible, instanceHidden, classVisible, classHidden;
  unsigned keepsOff = noWholeSide;
};

/// The selectors of both lists, in order.
inline Selectors joined(Selectors first, const Selectors& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

inline void expectRow(const Row& row) {
  ObjCClass* cls = objc::classNamed(row.className);
  ASSERT_TRUE(cls) << "no class is registered under this name";
  for (const char* selector : row.instanceVisible)
    EXPECT_TRUE(cls->instancesRespondToSelector(selector)) << "instances answer " << selector;
  for (const char* selector : row.instanceHidden)
    EXPECT_FALSE(cls->instancesRespondToSelector(selector)) << "instances answer " << selector;
  for (const char* selector : row.classVisible)
    EXPECT_TRUE(cls->respondsToSelector(selector)) << "the class answers " << selector;
  for (const char* selector : row.classHidden)
    EXPECT_FALSE(cls->respondsToSelector(selector)) << "the class answers " << selector;
  if (row.keepsOff & ownInstanceSelectors) {
    EXPECT_TRUE(cls->ownInstanceSelectors().empty())
        << "instance selectors of its own: " << ::testing::PrintToString(cls->ownInstanceSelectors());
  }
  if (row.keepsOff & ownClassSelectors) {
    EXPECT_TRUE(cls->ownClassSelectors().empty())
        << "class selectors of its own: " << ::testing::PrintToString(cls->ownClassSelectors());
  }
  if (row.keepsOff & onlyListedOwnSelectors) {
    auto listed = [](const Selectors& visible, const std::string& selector) {
      return std::find(visible.begin(), visible.end(), selector) != visible.end();
    };
    for (const std::string& selector : cls->ownInstanceSelectors())
      EXPECT_TRUE(listed(row.instanceVisible, selector)) << "instances answer the unlisted " << selector;
    for (const std::string& selector : cls->ownClassSelectors())
      EXPECT_TRUE(listed(row.classVisible, selector)) << "the class answers the unlisted " << selector;
  }
  if (row.keepsOff & ownBuilders) {
    for (const std::string& selector : cls->ownClassSelectors())
      EXPECT_FALSE(selector.starts_with("method_")) << "the class shows its builder " << selector;
  }
}

inline void expectRows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.className);
    expectRow(row);
  }
}

/// No class is registered under any of the names.
inline void expectUnregistered(std::initializer_list<const char*> names) {
  for (const char* name : names) EXPECT_FALSE(objc::classNamed(name)) << name << " is registered";
}

/// Every registered class whose instances answer a plain "init" either
/// makes an object with it or marks it as a stop, and one marked stops
/// (a broken invariant): what makes objects unasked, such as the default
/// of a left-out argument, relies on the mark.
inline void expectEveryPlainInitialiserMakesAnObjectOrIsMarkedAStop() {
  for (ObjCClass* cls : objc::registeredClasses()) {
    if (!cls->canCreateInstances() || !cls->instancesRespondToSelector("init")) continue;
    SCOPED_TRACE(cls->name());
    if (cls->instanceSelectorStops("init")) {
      EXPECT_THROW(objc::send(cls->createInstance(), "init"), BrokenInvariant);
    } else {
      id made;
      EXPECT_NO_THROW(made = objc::send(cls->createInstance(), "init"));
      EXPECT_TRUE(made);
    }
  }
}

}  // namespace RuntimeFaceTable
