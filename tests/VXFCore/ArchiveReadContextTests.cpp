/*
 * Checks the message of a broken invariant raised while ArchiveReadContext is reading; each case
 * runs a read and compares the whole text that brokenInvariantMessage captures. readArchivedObject
 * starts a path at an archived object's unique id, and readNested appends a relative path to the
 * enclosing one. The message names the innermost object by class and unique id, or as "an object"
 * when it has no class, then gives its path. A nested read with no archived object around it adds
 * nothing to the message.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "tests/VXFCore/TestSupport.h"

namespace ArchiveReadContextTests {

namespace {

Ref<NSDictionary> json(std::string_view text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

TEST(ArchiveReadContext, AStopNamesTheInnermostObjectAndItsPathFromItsArchivedObject) {
  const Ref<NSDictionary> screen = json(R"({"class": "VXViewController", "uniqueId": "VXViewController_1"})");
  const Ref<NSDictionary> view = json(R"({"class": "VXView", "uniqueId": "VXView_B"})");
  const Ref<NSDictionary> constraint = json(R"({"firstViewUniqueId": "VXView_B"})");
  const Ref<NSDictionary> function = json(R"({"class": "VXFunction", "uniqueId": "VXFunction_1"})");
  // inScreen and inView wrap a read in the reading of a screen and of its first subview, so each
  // case can fail at a chosen depth.
  auto inScreen = [&](auto read) { ArchiveReadContext::readArchivedObject(*screen, "VXViewController_1", read); };
  auto inView = [&](auto read) {
    inScreen([&] { ArchiveReadContext::readNested(*view, "rootVXView/subviews/0", read); });
  };
  struct Case {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      // Outside an archived object the report stands alone.
      {[] { ArchiveReadContext::failOnKey(kFoundNilWhileUnwrapping, "alpha"); }, kFoundNilWhileUnwrapping},
      {[&] { ArchiveReadContext::readNested(*view, "subviews/0", [] { fatalError("x"); }); }, "x"},
      {[&] { inScreen([] { fatalError("x"); }); }, "x, in VXViewController VXViewController_1"},
      {[&] { inView([] { ArchiveReadContext::failOnKey(kFoundNilWhileUnwrapping, "alpha"); }); },
       std::string(kFoundNilWhileUnwrapping) +
           " under \"alpha\", in VXView VXView_B at VXViewController_1/rootVXView/subviews/0"},
      {[&] { inView([&] { ArchiveReadContext::readNested(*constraint, "constraints/1", [] { fatalError("x"); }); }); },
       "x, in an object at VXViewController_1/rootVXView/subviews/0/constraints/1"},
      // An archived object read while another is built has a path of its own.
      {[&] {
         // The view's path is dropped here because readArchivedObject begins a fresh path at the
         // function's own id.
         inView([&] { ArchiveReadContext::readArchivedObject(*function, "VXFunction_1", [] { fatalError("x"); }); });
       },
       "x, in VXFunction VXFunction_1"},
  };
  // Each case compares the full message for equality, so any extra or missing context fails the
  // test.
  for (const Case& c : cases) EXPECT_EQ(brokenInvariantMessage(c.read), c.message);
}

}  // namespace

}  // namespace ArchiveReadContextTests
