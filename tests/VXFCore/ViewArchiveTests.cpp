// Reading a view tree from its archive and writing it back.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Helpers/Unwrap/Unwrap.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/VXViews/VXLayoutConstraint/VXLayoutConstraint.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"

namespace ViewArchiveTests {

namespace {

// Parses the text as a JSON object and copies each top-level entry into a fresh mutable
// dictionary, so tests can add or remove keys before reading. If the text is not an object, the
// expectation records a failure that shows the text.
Ref<NSMutableDictionary> parse(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  EXPECT_TRUE(dictionary) << text;
  auto mutableCopy = NSMutableDictionary::dictionary();
  for (const auto& entry : *dictionary) mutableCopy->setObject(entry.value, entry.key);
  return mutableCopy;
}

// Reads the whole fixture file at VX_FIXTURES_DIR/views/name in binary mode through its stream
// buffer, then parses it with parse.
Ref<NSMutableDictionary> fixture(const char* name) {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/views/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return parse(text.str());
}

/// The smallest archive a view reads: the six required keys.
Ref<NSMutableDictionary> minimal(std::string_view extra = "") {
  // The text holds seven keys, uniqueId among them. The closing brace is left off so that extra
  // can be appended before it.
  std::string text = R"({"uniqueId": "VXView_A", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0,
                         "userInteractionEnabled": true, "masksToBounds": false)";
  // Extra keys come after the required ones, so a key given again here replaces the earlier value
  // when parsed. The broken-archive cases use this to give "alpha" or "tag" a wrong kind.
  if (!extra.empty()) text += std::string(", ") + std::string(extra);
  return parse(text + "}");
}

// Gives "?" when serialization produces no value, so a failure shows up as a text mismatch.
std::string jsonText(const id& object) { return NSJSONSerialization::dataWithJSONObject(object).value_or("?"); }

// Yields an empty reference when the key is missing or holds something other than a number.
// Callers dereference the result directly.
Ref<NSNumber> numberAt(const Ref<NSDictionary>& json, std::string_view key) {
  return cast<NSNumber>(json->objectForKey(key));
}

// Gives "(none)" for a missing or non-string value, so a mismatch reads plainly in the test
// output.
std::string textAt(const Ref<NSDictionary>& json, std::string_view key) {
  auto text = cast<NSString>(json->objectForKey(key));
  return text ? text->UTF8String() : "(none)";
}

TEST(ViewArchive, ReadsTheWholeTreeWithSinglePrecisionGeometry) {
  Ref<VXView> root = VXView::viewWithJSONDictionary(fixture("view_tree.json"));
  Ref<UIView> view = root->view();
  const Ref<CALayer>& layer = view->layer();

  EXPECT_EQ(view->frame(), CGRectMake(0, 0, 320, 480));
  // Geometry is read at single precision and then widened, so the expected value is 0.3f widened,
  // 0.30000001192092896, not the double 0.3.
  EXPECT_EQ(view->alpha(), static_cast<double>(0.3f));
  EXPECT_EQ(root->contentMode(), 99);  // handed on unchanged
  EXPECT_EQ(view->tag(), 7);
  EXPECT_TRUE(layer->masksToBounds());
  EXPECT_EQ(layer->borderWidth(), static_cast<double>(0.3f));
  EXPECT_EQ(layer->cornerRadius(), static_cast<double>(4.1f));
  EXPECT_EQ(layer->shadowRadius(), 5.0);  // the archive holds twice the layer's radius
  EXPECT_EQ(layer->shadowOpacity(), 0.7f);
  EXPECT_EQ(layer->shadowOffset(), CGSizeMake(static_cast<double>(1.1f), static_cast<double>(2.2f)));
  // An opaque colour prints without an alpha pair, so the border reads "#FF0000" here. The same
  // colour is written as "#FF0000FF" in the write test.
  EXPECT_EQ(layer->borderColor()->hexString(), "#FF0000");
  // The shadow colour is not opaque, so its alpha byte 80 stays in the text.
  EXPECT_EQ(layer->shadowColor()->hexString(), "#00FF0080");
  EXPECT_EQ(view->backgroundColor()->hexString(), "#0000FF");

  ASSERT_EQ(root->subviews().size(), 1u);
  Ref<VXView> child = root->subviews()[0];
  // The parent link is checked twice: once in the model tree, and once in the UIKit views each
  // model wraps.
  EXPECT_EQ(child->superview(), root);
  EXPECT_EQ(child->view()->superview(), view);
  EXPECT_EQ(child->view()->frame(), CGRectMake(10, 20, 100.5, 50));
  EXPECT_TRUE(child->view()->isHidden());
  EXPECT_FALSE(child->isUserInteractionEnabled());
  EXPECT_EQ(root->findSubviewWithUniqueId("VXView_CHILD"), child);
  // The child shares the root's indexer object, which is how a search from the root reaches the
  // child by its unique id.
  EXPECT_EQ(child->objectUniqueIdIndexer(), root->objectUniqueIdIndexer());

  // The child's constraint joins the root's list before the root's own, and
  // places the child by layout constraints whatever its own mode said.
  ASSERT_EQ(root->constraintsArray().size(), 2u);
  // The first constant, 100, comes from the child's constraint and the second, 40, from the root's
  // own.
  EXPECT_EQ(root->constraintsArray()[0]->constant(), 100);
  EXPECT_EQ(root->constraintsArray()[1]->constant(), 40);
  EXPECT_TRUE(child->constraintsArray().empty());
  EXPECT_EQ(child->constraintsMode(), VXViewConstraintsMode::layoutConstraints);
  EXPECT_EQ(root->constraintsMode(), VXViewConstraintsMode::layoutConstraints);

  // Pins are keyed by number. Pin 3's value is stored at single precision, so 20.1 comes back as
  // 20.1f widened.
  EXPECT_EQ(child->enabledPinConstraintsDictionary(),
            (VXView::PinConstraintsDictionary{{1, 16.0}, {3, static_cast<double>(20.1f)}}));
  // The same kind is written back as the integer 2 (see the write test).
  EXPECT_EQ(child->importedFrom(), VXViewImportedFrom::kind2);
  EXPECT_TRUE(child->visibleInCode());  // 2 reads as true
}

TEST(ViewArchive, WritesEveryKeyBackInTheFormItReads) {
  Ref<VXView> root = VXView::viewWithJSONDictionary(fixture("view_tree.json"));
  Ref<NSMutableDictionary> json = root->jsonDictionary();

  EXPECT_EQ(textAt(json, "uniqueId"), "VXView_ROOT");
  EXPECT_EQ(textAt(json, "class"), "VXView");
  // The frame is written as a "{{x, y}, {w, h}}" string. Whole numbers are printed without
  // decimals, while 100.5 keeps its fraction.
  EXPECT_EQ(textAt(json, "frame"), "{{0, 0}, {320, 480}}");
  // Alpha is written as a Double-kind number holding the widened float, hence 0.30000001192092896
  // below.
  EXPECT_EQ(numberAt(json, "alpha")->kind(), TypeCode::Double);
  EXPECT_EQ(numberAt(json, "alpha")->doubleValue(), 0.30000001192092896);
  // The layer's shadow radius of 5 is written doubled, as 10.
  EXPECT_EQ(numberAt(json, "shadowRadius")->doubleValue(), 10.0);
  // Shadow opacity keeps its Float kind when written, unlike alpha.
  EXPECT_EQ(numberAt(json, "shadowOpacity")->kind(), TypeCode::Float);
  EXPECT_EQ(numberAt(json, "shadowOpacity")->floatValue(), 0.7f);
  // A content mode outside the usual range, 99, is written back unchanged.
  EXPECT_EQ(numberAt(json, "contentMode")->integerValue(), 99);
  // Flags are written as boolean numbers rather than as 0 or 1.
  EXPECT_TRUE(numberAt(json, "masksToBounds")->isBoolean());
  EXPECT_EQ(jsonText(json->objectForKey("borderColor")), R"({"class":"UIColor","HEXA":"#FF0000FF"})");
  EXPECT_EQ(jsonText(json->objectForKey("shadowColor")), R"({"class":"UIColor","HEXA":"#00FF0080"})");
  // A view in layoutConstraints mode writes 1; the constraints-mode test shows that 0 reads as
  // pinConstraints.
  EXPECT_EQ(numberAt(json, "constraintsMode")->integerValue(), 1);
  EXPECT_EQ(cast<NSArray>(json->objectForKey("constraints"))->count(), 2u);

  auto child = cast<NSDictionary>(cast<NSArray>(json->objectForKey("subviews"))->objectAtIndex(0));
  EXPECT_EQ(textAt(child, "frame"), "{{10, 20}, {100.5, 50}}");
  // A child with no constraints or subviews still writes an empty array for each, rather than
  // leaving the keys out.
  EXPECT_EQ(cast<NSArray>(child->objectForKey("constraints"))->count(), 0u);
  EXPECT_EQ(jsonText(child->objectForKey("subviews")), "[]");
  auto pins = cast<NSDictionary>(child->objectForKey("pinConstraintsDict"));
  // Pin numbers are written as "Raw-<n>" keys with Float-kind values.
  EXPECT_EQ(numberAt(pins, "Raw-1")->floatValue(), 16.0f);
  EXPECT_EQ(numberAt(pins, "Raw-3")->kind(), TypeCode::Float);
  EXPECT_EQ(numberAt(pins, "Raw-3")->floatValue(), 20.1f);
  EXPECT_EQ(numberAt(child, "importedFrom")->integerValue(), 2);
  EXPECT_TRUE(numberAt(child, "visibleInCode")->isBoolean());
  EXPECT_TRUE(numberAt(child, "visibleInCode")->boolValue());
  EXPECT_FALSE(numberAt(child, "userInteractionEnabled")->boolValue());

  // What was written reads back into the same archive.
  std::string written = jsonText(json);
  // Round trip: the written text, read and written again, must match byte for byte. Key order and
  // number forms therefore have to be stable across a read.
  EXPECT_EQ(jsonText(VXView::viewWithJSONDictionary(parse(written))->jsonDictionary()), written);
}

TEST(ViewArchive, UserInteractionIsWrittenFromTheModelNotFromTheUIKitView) {
  // No running application: the UIKit view takes no touches.
  Ref<VXView> view = VXView::viewWithJSONDictionary(minimal());
  EXPECT_FALSE(view->view()->isUserInteractionEnabled());
  // The written flag is the archived true, even though the UIKit view reports false.
  EXPECT_TRUE(numberAt(view->jsonDictionary(), "userInteractionEnabled")->boolValue());
}

TEST(ViewArchive, OptionalKeysOfAnotherKindReadAsAbsent) {
  // Each case adds one optional key of the wrong kind or form, and the view must read as though
  // the key were absent. A non-dictionary border colour leaves the layer's default black. A colour
  // dictionary without "HEXA" leaves the background colour empty.
  struct Case {
    const char* extra;
    std::function<void(const VXView&)> check;
  } cases[] = {
      {R"("frame": 5)", [](const VXView& v) { EXPECT_EQ(v.view()->frame(), CGRectZero); }},
      {R"("frame": "{1, 2, 3, 4}")", [](const VXView& v) { EXPECT_EQ(v.view()->frame(), CGRectZero); }},
      {R"("frame": "{{1, 2}, {3, 4}} x")", [](const VXView& v) { EXPECT_EQ(v.view()->frame(), CGRectZero); }},
      {R"("subviews": [1])", [](const VXView& v) { EXPECT_TRUE(v.subviews().empty()); }},
      {R"("subviews": {"a": 1})", [](const VXView& v) { EXPECT_TRUE(v.subviews().empty()); }},
      {R"("borderWidth": "3")", [](const VXView& v) { EXPECT_EQ(v.view()->layer()->borderWidth(), 0); }},
      {R"("borderColor": 3)",
       [](const VXView& v) { EXPECT_EQ(v.view()->layer()->borderColor()->hexString(), "#000000"); }},
      {R"("backgroundColor": {"class": "UIColor"})",
       [](const VXView& v) { EXPECT_FALSE(v.view()->backgroundColor()); }},
      {R"("importedFrom": "2")", [](const VXView& v) { EXPECT_EQ(v.importedFrom(), VXViewImportedFrom::notImported); }},
      {R"("pinConstraintsDict": {"Raw-1": "16", "Wdth7": 30})",
       [](const VXView& v) {
         // A string value still enables pin 1, with 0. The digits after "Wdth" give pin 7 with 30.
         EXPECT_EQ(v.enabledPinConstraintsDictionary(), (VXView::PinConstraintsDictionary{{1, 0}, {7, 30}}));
       }},
      {R"("pinConstraintsDict": 4)", [](const VXView& v) { EXPECT_TRUE(v.enabledPinConstraintsDictionary().empty()); }},
  };
  for (const Case& c : cases) {
    // Labels any failure with the extra key text, so a failing case can be told apart.
    SCOPED_TRACE(c.extra);
    c.check(*VXView::viewWithJSONDictionary(minimal(c.extra)));
  }
}

TEST(ViewArchive, ConstraintsModeFollowsTheKeyElseTheConstraints) {
  const char* twoRules = R"("constraints": [
      {"firstViewUniqueId": "VXView_A", "firstLayoutAttribute": 7, "relation": 0, "secondLayoutAttribute": 0, "multiplier": 1, "constant": 1},
      {"firstViewUniqueId": "VXView_A", "firstLayoutAttribute": 8, "relation": 0, "secondLayoutAttribute": 0, "multiplier": 1, "constant": 2}])";
  // An explicit mode of 0 wins over the two constraints, which are still kept in the list.
  Ref<VXView> pinned = VXView::viewWithJSONDictionary(minimal(std::string(twoRules) + R"(, "constraintsMode": 0)"));
  EXPECT_EQ(pinned->constraintsMode(), VXViewConstraintsMode::pinConstraints);
  EXPECT_EQ(pinned->constraintsArray().size(), 2u);
  // With no mode key, having constraints selects layoutConstraints.
  EXPECT_EQ(VXView::viewWithJSONDictionary(minimal(twoRules))->constraintsMode(),
            VXViewConstraintsMode::layoutConstraints);
  // With neither a mode key nor constraints, the mode is pinConstraints.
  EXPECT_EQ(VXView::viewWithJSONDictionary(minimal())->constraintsMode(), VXViewConstraintsMode::pinConstraints);
}

TEST(ViewArchive, ColourKeysAreLeftOutWhenThereIsNoColour) {
  // A border colour form without "HEXA" clears the layer's border colour;
  // writing such a view leaves the key out instead of stopping.
  Ref<VXView> view = VXView::viewWithJSONDictionary(minimal(R"("borderColor": {"class": "UIColor"})"));
  EXPECT_FALSE(view->view()->layer()->borderColor());
  // The layer's shadow colour is cleared by hand, since the archive gives none, so that the shadow
  // key's omission can be checked.
  view->view()->layer()->setShadowColor(nullptr);
  Ref<NSMutableDictionary> json = view->jsonDictionary();
  EXPECT_FALSE(json->objectForKey("borderColor"));
  EXPECT_FALSE(json->objectForKey("shadowColor"));
  EXPECT_FALSE(json->objectForKey("backgroundColor"));
  // Only the colour keys are dropped; other layer keys such as cornerRadius are still written.
  EXPECT_TRUE(json->objectForKey("cornerRadius"));
  // And the written archive reads again.
  EXPECT_FALSE(VXView::viewWithJSONDictionary(json)->view()->backgroundColor());
}

TEST(ViewArchive, BrokenArchivesStopWithAClearMessage) {
  // Builds the minimal archive and removes one required key from it.
  auto without = [](const char* key) {
    Ref<NSMutableDictionary> json = minimal();
    json->removeObjectForKey(key);
    return json;
  };
  // Missing required keys stop with the nil-unwrap message. Values of the wrong kind name the key
  // and the types. A non-integral tag, a flag of 2, and out-of-range mode or kind numbers all
  // stop, although visibleInCode reads 2 as true.
  struct Case {
    Ref<NSDictionary> json;
    std::string message;
  } cases[] = {
      {without("alpha"), kFoundNilWhileUnwrapping},
      {without("masksToBounds"), kFoundNilWhileUnwrapping},
      // A key given twice keeps its last value.
      {minimal(R"("alpha": "1")"), "Could not cast value of type 'NSString' under \"alpha\" to 'NSNumber'"},
      {minimal(R"("tag": 1.5)"), "Could not cast value of type 'NSNumber' under \"tag\" to 'Int'"},
      {minimal(R"("hidden": 2)"), "Could not cast value of type 'NSNumber' under \"hidden\" to 'Bool'"},
      {minimal(R"("subviews": [{"uniqueId": "VXView_B"}])"), kFoundNilWhileUnwrapping},
      {minimal(R"("subviews": [{"class": "NoSuchViewClass"}])"), kFoundNilWhileUnwrapping},
      {minimal(R"("subviews": [{"class": "VXFCore.VXLayoutConstraint"}])"),
       "Could not cast value of type 'VXFCore.VXLayoutConstraint.Type' to 'VXView.Type'"},
      {minimal(R"("pinConstraintsDict": {"Raw-x": 1})"), kFoundNilWhileUnwrapping},
      {minimal(R"("constraintsMode": 2)"), kFoundNilWhileUnwrapping},
      {minimal(R"("importedFrom": 3)"), kFoundNilWhileUnwrapping},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Runs the read and compares the message it stops with against the case's expected message.
    EXPECT_EQ(brokenInvariantMessage([&] { VXView::viewWithJSONDictionary(c.json); }), c.message);
  }
}

TEST(ViewArchive, InAnArchivedScreenAStopNamesTheViewAndItsPath) {
  // The same faults as above, two levels down a screen's view tree: each
  // report is followed, once, by the view and its path from the screen.
  const std::string at = " VXView_C at VXViewController_1/rootVXView/subviews/0/subviews/0";
  // When the child has a class, the message names the key and that class. Without a class, "in" is
  // followed directly by the view's id.
  struct Case {
    std::string grandchild;  // the keys of VXView_C after its unique id
    std::string message;
  } cases[] = {
      {R"("class": "VXView")", std::string(kFoundNilWhileUnwrapping) + " under \"alpha\", in VXView" + at},
      {R"("alpha": 1)", std::string(kFoundNilWhileUnwrapping) + " under \"class\", in" + at},
      {R"("class": "VXFCore.VXLayoutConstraint")",
       "Could not cast value of type 'VXFCore.VXLayoutConstraint.Type' to 'VXView.Type', in "
       "VXFCore.VXLayoutConstraint" +
           at},
  };
  for (const Case& c : cases) {
    const std::string view = R"("alpha": 1, "contentMode": 0, "hidden": false, "tag": 0, "userInteractionEnabled": true,
                                 "masksToBounds": false)";
    // The root and the middle view carry every required key, so only VXView_C varies between
    // cases.
    const std::string screens =
        R"({"VXViewController_1": {"class": "VXViewController", "uniqueId": "VXViewController_1",
        "rootVXView": {"uniqueId": "VXView_A", )" +
        view + R"(, "subviews": [
          {"class": "VXView", "uniqueId": "VXView_B", )" +
        view + R"(, "subviews": [
            {"uniqueId": "VXView_C", )" +
        c.grandchild + "}]}]}}}";
    auto archive = std::make_shared<ArchivedVXViewControllersIndexer>();
    // Loading only stores the dictionary. The view tree is read, and can stop, when
    // getViewController asks for the screen, which is why only that call sits inside the try.
    archive->initWithJSONDictionary(parse(screens));
    try {
      archive->getViewController("VXViewController_1");
      // Reached only if reading the screen did not throw.
      ADD_FAILURE() << "no stop for " << c.grandchild;
    } catch (const ArchiveReadError& error) { EXPECT_EQ(error.message(), c.message); }
  }
}

TEST(ViewArchive, ChildrenAreBuiltAsTheClassTheirArchiveNames) {
  // Nested children name their class "VXView"; a child without a class stops the read, as the
  // cases above show.
  Ref<VXView> root = VXView::viewWithJSONDictionary(minimal(R"("subviews": [
      {"uniqueId": "VXView_B", "class": "VXView", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 3,
       "userInteractionEnabled": true, "masksToBounds": false,
       "subviews": [{"uniqueId": "VXView_C", "class": "VXView", "alpha": 0.5, "contentMode": 0, "hidden": false,
                     "tag": 4, "userInteractionEnabled": true, "masksToBounds": false}]}])"));
  Ref<VXView> grandchild = root->findSubviewWithUniqueId("VXView_C");
  ASSERT_TRUE(grandchild);
  // Two superview steps from the grandchild must lead back to the root, so each level was linked
  // to its parent.
  EXPECT_EQ(grandchild->superview()->superview(), root);
  EXPECT_EQ(grandchild->view()->tag(), 4);
}

}  // namespace

}  // namespace ViewArchiveTests
