// The described methods every view offers, found by identifier and run
// through the invocation bridge as user functions run them.
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/CALayer.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIView.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXFunctionInvocation.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXSize/VXSize.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/VXViews/VXView/VXViewWithRefreshControlEventActionsProtocol.h"

namespace ViewMethodsTests {

namespace {

// A view class of another library: inherits the list and replaces one builder.
class VMTCardView : public VXView {
  // Declares nothing beyond the macro, so the class differs from VXView only by the class method
  // registered below.
  VX_OBJECT(VMTCardView, VXView)
};

// The static initialiser runs once per process, so any test may call this while the method is
// added and the class registered one time only.
void registerCardView() {
  static const bool done = [] {
    // The builder returns an object and takes no arguments.
    auto signature = std::make_shared<NSMethodSignature>(TypeCode::Object, std::vector<TypeCode>{});
    VMTCardView::staticClass()->addClassMethod(
        MethodEntry{"method_getTag", signature, [](NSObject* receiver, std::span<const Slot>) -> Slot {
                      return Slot(VXMethod::methodWithObjectClass(static_cast<ObjCClass*>(receiver), "view", "cardTag",
                                                                  {}, VXMethodArgument::notNullInt()));
                    }});
    // Registration comes after the method is added, and the subclass's list then shows the
    // replacement builder's entry.
    objc::registerClasses<VMTCardView>();
    return true;
  }();
  (void)done;
}

/// Runs the entry with that identifier on the view, as a statement of a user
/// function does, and answers its result.
id run(std::string_view identifier, const Ref<VXView>& view, VXInvocation::Arguments arguments = {}) {
  // The identifier is looked up among the listed entries only (a missing one breaks an invariant,
  // as the builders test shows); the method is then invoked on view with the arguments, and its
  // returned object is the answer.
  return VXMethodInvocation::methodInvocationWithObject(view, VXMethod::methodWithMethodUniqueIdentifier(identifier),
                                                        std::move(arguments))
      ->invokeAndGetReturnedObject();
}

// Numbers go in as doubles; entries such as alpha keep them at float precision.
id number(double value) { return NSNumber::numberWithDouble(value); }

// Keeps the order in which availableMethods lists the entries, which the index checks rely on.
std::vector<std::string> identifiers(ObjCClass* cls) {
  std::vector<std::string> result;
  for (const auto& method : AvailableMethodsProtocol::availableMethods(cls))
    result.push_back(method->methodUniqueIdentifier());
  return result;
}

// Identifiers read Class|name, with a third part naming a key path where there is one, such as
// view or view.layer.
TEST(ViewMethods, EveryViewListsTheSameThirtyEightEntries) {
  std::vector<std::string> list = identifiers(VXView::staticClass());
  ASSERT_EQ(list.size(), 38u);
  EXPECT_EQ(list.front(), "VXView|alpha|view");
  EXPECT_EQ(list[13], "VXView|masksToBounds|view.layer");
  EXPECT_EQ(list[15], "VXView|getBorderColor");
  EXPECT_EQ(list[31], "VXView|getFrameSize");
  EXPECT_EQ(list.back(), "VXView|removeFromSuperview");
  // getVariableWithName: is not among the entries.
  EXPECT_EQ(std::ranges::count(list, std::string("VXView|getVariableWithName:")), 0);

  // A subclass's list names the subclass; its own builder replaces the entry.
  registerCardView();
  // The list still has 38 entries, and the subclass's builder supplies the one at index 2.
  std::vector<std::string> card = identifiers(VMTCardView::staticClass());
  ASSERT_EQ(card.size(), 38u);
  EXPECT_EQ(card.front(), "VMTCardView|alpha|view");
  EXPECT_EQ(card[2], "VMTCardView|cardTag|view");
  // An identifier naming the subclass resolves to a method whose object class is the subclass, not
  // VXView.
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("VMTCardView|isHidden|view")->objectClass(),
            VMTCardView::staticClass());
}

TEST(ViewMethods, BuildersOutsideTheListAreRegisteredButNotFound) {
  // Each of these builders exists on the class but is left out of the list, so lookup by
  // identifier cannot reach it.
  for (const char* builder : {"method_getVisibleInCode", "method_setVisibleInCode", "method_addSubview",
                              "method_removeSubviewAtIndex", "method_getSubviewAtIndex", "method_getSuperview"})
    EXPECT_TRUE(VXView::staticClass()->respondsToSelector(builder)) << builder;
  // Asked through its builder, the method still reports the identifier VXView|addSubview:, yet
  // looking that identifier up breaks an invariant.
  EXPECT_EQ(describedMethod(VXView::staticClass(), "method_addSubview")->methodUniqueIdentifier(),
            "VXView|addSubview:");
  EXPECT_EQ(brokenInvariantMessage([] { VXMethod::methodWithMethodUniqueIdentifier("VXView|addSubview:"); }),
            "VXMethod with VXView|addSubview: not found");
}

TEST(ViewMethods, ViewAndLayerValuesAreReadAndWrittenByIdentifier) {
  Ref<VXView> view = VXView::viewWithFrame(CGRectMake(0, 0, 100, 100));
  const Ref<CALayer>& layer = view->view()->layer();

  run("VXView|setAlpha:|view", view, {number(0.3)});
  // alpha is held at float precision, so 0.3 reads back as 0.3f widened to double.
  EXPECT_EQ(cast<NSNumber>(run("VXView|alpha|view", view))->doubleValue(), static_cast<double>(0.3f));
  run("VXView|setHidden:|view", view, {NSNumber::numberWithBool(true)});
  EXPECT_TRUE(cast<NSNumber>(run("VXView|isHidden|view", view))->boolValue());
  run("VXView|setTag:|view", view, {NSNumber::numberWithInt(9)});
  EXPECT_EQ(cast<NSNumber>(run("VXView|tag|view", view))->integerValue(), 9);
  run("VXView|setBackgroundColor:|view", view, {UIColor::redColor()});
  EXPECT_TRUE(run("VXView|backgroundColor|view", view)->isEqual(UIColor::redColor()));
  run("VXView|setContentMode:", view, {NSNumber::numberWithInt(2)});
  EXPECT_EQ(cast<NSNumber>(run("VXView|contentMode", view))->integerValue(), 2);
  run("VXView|setUserInteractionEnabled:", view, {NSNumber::numberWithBool(false)});
  EXPECT_FALSE(cast<NSNumber>(run("VXView|isUserInteractionEnabled", view))->boolValue());
  // endEditing: gives nothing to read back; the call only has to complete.
  run("VXView|endEditing:|view", view, {NSNumber::numberWithBool(true)});

  // Entries ending in view.layer act on the layer, checked here on the layer directly.
  run("VXView|setMasksToBounds:|view.layer", view, {NSNumber::numberWithBool(true)});
  EXPECT_TRUE(layer->masksToBounds());
  run("VXView|setBorderWidth:|view.layer", view, {number(2.5)});
  EXPECT_EQ(cast<NSNumber>(run("VXView|borderWidth|view.layer", view))->doubleValue(), 2.5);
  run("VXView|setCornerRadius:|view.layer", view, {number(6)});
  EXPECT_EQ(layer->cornerRadius(), 6);
  run("VXView|setBorderColor:", view, {UIColor::blueColor()});
  EXPECT_TRUE(run("VXView|getBorderColor", view)->isEqual(UIColor::blueColor()));
  run("VXView|setShadowOpacity:|view.layer", view, {number(0.25)});
  auto opacity = cast<NSNumber>(run("VXView|shadowOpacity|view.layer", view));
  // shadowOpacity comes back as a Float-kind number, so 0.25 compares exactly as 0.25f.
  EXPECT_EQ(opacity->kind(), TypeCode::Float);
  EXPECT_EQ(opacity->floatValue(), 0.25f);
}

TEST(ViewMethods, ShadowValuesAreTheOnesTheAppDescriptionMeans) {
  Ref<VXView> view = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  const Ref<CALayer>& layer = view->view()->layer();

  // Setting the shadow radius stores half the value on the layer, and reading it doubles it back:
  // 10 is stored as 5 and reads as 10.
  run("VXView|setShadowRadius:", view, {number(10)});
  EXPECT_EQ(layer->shadowRadius(), 5);
  EXPECT_EQ(cast<NSNumber>(run("VXView|getShadowRadius", view))->doubleValue(), 10);
  run("VXView|setShadowRadius:", view, {number(0)});
  EXPECT_EQ(cast<NSNumber>(run("VXView|getShadowRadius", view))->doubleValue(), 0);

  // Offset width and height are set one at a time, each keeping the other component: (1, 2)
  // becomes (4, 2), then (4, 7).
  layer->setShadowOffset(CGSizeMake(1, 2));
  run("VXView|setShadowOffsetWidth:", view, {number(4)});
  EXPECT_EQ(layer->shadowOffset(), CGSizeMake(4, 2));
  run("VXView|setShadowOffsetHeight:", view, {number(7)});
  EXPECT_EQ(layer->shadowOffset(), CGSizeMake(4, 7));
  EXPECT_EQ(cast<NSNumber>(run("VXView|getShadowOffsetHeight", view))->doubleValue(), 7);

  run("VXView|setShadowUIColor:", view, {UIColor::greenColor()});
  EXPECT_TRUE(run("VXView|getShadowUIColor", view)->isEqual(UIColor::greenColor()));
  // NSNull clears the layer's shadow colour, and the getter then answers null.
  run("VXView|setShadowUIColor:", view, {NSNull::null()});
  EXPECT_FALSE(layer->shadowColor());
  EXPECT_FALSE(run("VXView|getShadowUIColor", view));
}

TEST(ViewMethods, FrameGettersReportSizesAndPositions) {
  Ref<VXView> view = VXView::viewWithFrame(CGRectMake(3.5, -2, -40, 100.7));
  // The frame's width is -40; the size and width getters report 40, while the x getter still
  // answers the stored 3.5.
  auto size = cast<VXSize>(run("VXView|getFrameSize", view));
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width(), 40);  // never negative
  auto height = cast<NSNumber>(run("VXView|getFrameHeight", view));
  // Height comes back as a Float-kind number, so 100.7 is compared as 100.7f.
  EXPECT_EQ(height->kind(), TypeCode::Float);
  EXPECT_EQ(height->floatValue(), 100.7f);
  EXPECT_EQ(cast<NSNumber>(run("VXView|getFrameWidth", view))->floatValue(), 40.0f);
  EXPECT_EQ(cast<NSNumber>(run("VXView|getFrameX", view))->floatValue(), 3.5f);
  EXPECT_EQ(cast<NSNumber>(run("VXView|getFrameY", view))->floatValue(), -2.0f);
  // The view entry answers the UIView that the model wraps.
  EXPECT_EQ(run("VXView|view", view), view->view());
}

TEST(ViewMethods, AUserFunctionStylesAndDetachesAView) {
  Ref<VXView> parent = VXView::viewWithFrame(CGRectMake(0, 0, 100, 100));
  Ref<VXView> child = VXView::viewWithFrame(CGRectMake(0, 0, 10, 10));
  parent->addSubview(child);

  // A function on VXView named style; its statements target forSelf, so they act on whatever
  // object the function invocation is given.
  auto function = VXFunction::functionWithClass(VXView::staticClass(), "style");
  auto statement = [](const char* identifier, VXInvocation::Arguments arguments = {}) {
    return VXMethodInvocation::methodInvocationWithObject(
        VXFunctionParameter::forSelf(), VXMethod::methodWithMethodUniqueIdentifier(identifier), std::move(arguments));
  };
  function->addInvocation(statement("VXView|setCornerRadius:|view.layer", {number(8)}));
  // A radius of 6 leaves 3 on the layer, by the same halving as above.
  function->addInvocation(statement("VXView|setShadowRadius:", {number(6)}));
  function->addInvocation(statement("VXView|removeFromSuperview"));
  // Invoked with child, so the statements style child and then detach it from parent.
  VXFunctionInvocation::functionInvocationWithObject(child, function)->invoke();

  EXPECT_EQ(child->view()->layer()->cornerRadius(), 8);
  EXPECT_EQ(child->view()->layer()->shadowRadius(), 3);
  EXPECT_FALSE(child->superview());
  // Detaching clears the parent's subviews as well as the child's superview.
  EXPECT_TRUE(parent->subviews().empty());
}

// --- Label with vertical alignment ---------------------------------------

Ref<UILabelCustom> label(const char* text) {
  // A 100 x 45 label whose height leaves room for one line of text.
  auto label = UIView::viewWithFrame<UILabelCustom>(CGRectMake(0, 0, 100, 45));
  label->setText(text);
  return label;
}

TEST(LabelVerticalAlignment, TextRectMovesToTheTopMiddleOrBottomRoundedUp) {
  auto hello = label("Hi");
  // The checks ensure one line fits within 45 points, so every alignment has room to move the
  // text.
  const CGFloat height = hello->font()->lineHeight();  // one line
  ASSERT_GT(height, 0);
  ASSERT_LT(height, 45);
  // With bounds (0.2, 10, 100, 45) and bottom alignment, y = ceil(10 + 45 - h) = ceil(55 - h) and
  // x = ceil(0.2) = 1; when the bounds are exactly one line high, bottom leaves y at the bounds'
  // own 10.
  struct Case {
    CGRect bounds;
    VXVerticalTextAlignment alignment;
    CGFloat y;
  } cases[] = {
      {CGRectMake(0, 0, 100, 45), VXVerticalTextAlignment::top, 0},
      {CGRectMake(0, 0, 100, 45), VXVerticalTextAlignment::middle, std::ceil((45 - height) * 0.5)},
      {CGRectMake(0, 0, 100, 45), VXVerticalTextAlignment::bottom, std::ceil(45 - height)},
      {CGRectMake(0.2, 10, 100, 45), VXVerticalTextAlignment::middle, std::ceil(10 + (45 - height) * 0.5)},
      {CGRectMake(0.2, 10, 100, 45), VXVerticalTextAlignment::bottom, std::ceil(55 - height)},
      {CGRectMake(0, 10, 100, height), VXVerticalTextAlignment::bottom, std::ceil(10.0)},
  };
  for (const Case& c : cases) {
    hello->setVerticalTextAlignment(c.alignment);
    // Only one line is allowed, so the rect is one line high, rounded up to ceil(h).
    CGRect rect = hello->textRectForBounds(c.bounds, 1);
    EXPECT_EQ(rect.origin.y, c.y);
    EXPECT_EQ(rect.origin.x, std::ceil(c.bounds.origin.x));
    EXPECT_EQ(rect.size.height, std::ceil(height));
    // The width is only required to be a whole number.
    EXPECT_EQ(rect.size.width, std::ceil(rect.size.width));
  }
}

TEST(LabelVerticalAlignment, DrawsAtTheTopUntilToldOtherwiseAndEverySetRedraws) {
  auto hello = label("Hi");
  // drawnTextRect records the rect of the last draw, so a draw has to happen first.
  hello->displayIfNeeded();
  ASSERT_TRUE(hello->drawnTextRect());
  EXPECT_EQ(hello->drawnTextRect()->origin.y, 0);  // a plain label would centre it

  hello->setVerticalTextAlignment(VXVerticalTextAlignment::bottom);
  // Setting the alignment marks the label for display.
  EXPECT_TRUE(hello->needsDisplay());
  hello->displayIfNeeded();
  EXPECT_EQ(hello->drawnTextRect()->origin.y, std::ceil(45 - hello->font()->lineHeight()));
  hello->setVerticalTextAlignment(VXVerticalTextAlignment::bottom);  // the same value still redraws
  EXPECT_TRUE(hello->needsDisplay());

  // The raw value 1 sent through the runtime maps to middle.
  objc::send<void>(hello, "setVerticalTextAlignment:", NSInteger{1});
  EXPECT_EQ(hello->verticalTextAlignment(), VXVerticalTextAlignment::middle);
  // The runtime name carries the VXFCore prefix, which classNamed uses in the next test.
  EXPECT_EQ(hello->objcClass()->name(), "VXFCore.UILabelCustom");
}

TEST(LabelVerticalAlignment, StructureMessagesReachTheLabelThroughTheRuntime) {
  // Made and placed by name, as a library that knows only the class's name
  // would: the label's own initialiser and text placement answer.
  id made = objc::send(objc::classNamed("VXFCore.UILabelCustom")->createInstance(),
                       "initWithFrame:", CGRectMake(0, 0, 100, 45));
  // The label came from createInstance and initWithFrame: sent by message, yet its own initialiser
  // still set the frame and the top default.
  auto hello = cast<UILabelCustom>(made);
  ASSERT_TRUE(hello);
  EXPECT_EQ(objc::send<CGRect>(hello, "frame"), CGRectMake(0, 0, 100, 45));
  EXPECT_EQ(hello->verticalTextAlignment(), VXVerticalTextAlignment::top);
  hello->setText("Hi");
  hello->setVerticalTextAlignment(VXVerticalTextAlignment::bottom);
  const CGRect bounds = CGRectMake(0, 0, 100, 45);
  // The runtime message and the direct call give the same rect.
  EXPECT_EQ(objc::send<CGRect>(hello, "textRectForBounds:limitedToNumberOfLines:", bounds, NSInteger{1}),
            hello->textRectForBounds(bounds, 1));
  // Drawing by message also records the drawn rect at the bottom-aligned position.
  objc::send<void>(hello, "drawTextInRect:", bounds);
  ASSERT_TRUE(hello->drawnTextRect());
  EXPECT_EQ(hello->drawnTextRect()->origin.y, std::ceil(45 - hello->font()->lineHeight()));

  // Both model classes, made by name, wrap a UIView whose frame is the one passed to
  // initWithFrame:.
  for (const char* model : {"VXView", "VXTappableView"}) {
    auto view =
        cast<VXView>(objc::send(objc::classNamed(model)->createInstance(), "initWithFrame:", CGRectMake(5, 6, 70, 80)));
    ASSERT_TRUE(view) << model;
    EXPECT_EQ(view->view()->frame(), CGRectMake(5, 6, 70, 80)) << model;
  }
}

// --- Value protocols ---------------------------------------------------------

TEST(ViewValueProtocols, DescriptionsAreTrimmedAndCutByCharacter) {
  using D = VXViewCurrentValueDescription;
  // Leading and trailing spaces and tabs are removed.
  EXPECT_EQ(D::describe("  Hello  "), "Hello");
  EXPECT_EQ(D::describe("\tHi\n "), "Hi\n");  // line breaks stay
  // Whitespace alone gives no description at all, as a missing value does.
  EXPECT_EQ(D::describe("   "), std::nullopt);
  EXPECT_EQ(D::describe(std::nullopt), std::nullopt);
  std::string forty(40, 'x');
  // A limit of 40 keeps a 40-character string whole and cuts a 50-character one back to its first
  // 40.
  EXPECT_EQ(D::describe(forty, 40), forty);
  EXPECT_EQ(D::describe(forty + "yyyyyyyyyy", 40), forty);
  // A family emoji is one character of several code points.
  std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  // With a limit of 2 the result is "a" followed by the whole emoji, and "b" is dropped.
  EXPECT_EQ(D::describe("a" + family + "b", 2), "a" + family);
}

// A view that shows values and records what it was asked.
class VMTValueView : public VXView {
  VX_OBJECT(VMTValueView, VXView)
 public:
  // Every value passed to updateUsingValue:, in call order.
  std::vector<id> shown;
  // Each class and array flag passed to isSupportingUpdateValueFromClass:isArray:, in call order.
  std::vector<std::pair<ObjCClass*, bool>> asked;
};

TEST(ViewValueProtocols, VariableDefaultsHandOnTheValueAndItsClass) {
  // The methods are added and the protocol adopted once per process, before the class is
  // registered.
  static const bool registered = [] {
    ObjCClass* c = VMTValueView::staticClass();
    c->addInstanceMethod(
        "updateUsingValue:", +[](VMTValueView* self, id value) { self->shown.push_back(value); });
    c->addInstanceMethod(
        "isSupportingUpdateValueFromClass:isArray:", +[](VMTValueView* self, id cls, bool isArray) {
          self->asked.push_back({static_cast<ObjCClass*>(cls.get()), isArray});
          return isArray;
        });
    VXViewUpdateFromVXVariableProtocol::adopt(c);
    objc::registerClasses<VMTValueView>();
    return true;
  }();
  (void)registered;
  auto view = std::make_shared<VMTValueView>();
  // The model is created with make_shared and then given a 1 x 1 UIView to wrap.
  view->initWithView(UIView::viewWithFrame(CGRectMake(0, 0, 1, 1)));
  EXPECT_TRUE(view->conformsToProtocol(VXViewUpdateFromVXVariableProtocol::protocol()));

  auto text = VXVariable::variableWithClass(NSString::staticClass());
  text->setValue(NSString::stringWithUTF8String("shown"));
  using P = VXViewUpdateFromVXVariableProtocol;
  // The default passes the variable's value on; a null variable passes a null value.
  P::updateUsingVXVariable(view, text);
  P::updateUsingVXVariable(view, Ref<VXVariable>());
  ASSERT_EQ(view->shown.size(), 2u);
  EXPECT_TRUE(view->shown[0]->isEqual(NSString::stringWithUTF8String("shown")));
  EXPECT_FALSE(view->shown[1]);

  // For a plain variable the default asks with its class and false; for an array variable, with
  // its element class and true.
  EXPECT_FALSE(P::isSupportingUpdateValueFromVariable(view, *text));
  auto list = VXVariable::variableWithClass(NSMutableArray::staticClass());
  list->setArrayClass(NSNumber::staticClass());
  EXPECT_TRUE(P::isSupportingUpdateValueFromVariable(view, *list));
  ASSERT_EQ(view->asked.size(), 2u);
  EXPECT_EQ(view->asked[0], std::make_pair(NSString::staticClass(), false));
  EXPECT_EQ(view->asked[1], std::make_pair(NSNumber::staticClass(), true));
}

// Keeps refresh-control actions with every default operation.
class VMTRefreshList : public VXViewWithRefreshControlEventActionsProtocol {
 public:
  // Only the getter and setter are written here; add, move, remove, index and count come from the
  // protocol's defaults built on these two.
  const EventActions& refreshControlEventActions() const override { return actions; }
  void setRefreshControlEventActions(EventActions eventActions) override { actions = std::move(eventActions); }
  EventActions actions;
};

TEST(ViewValueProtocols, RefreshControlListsMoveAndRemove) {
  VMTRefreshList list;
  for (const char* name : {"a", "b", "c"}) {
    auto action = std::make_shared<EventAction>();
    action->setStoredUniqueId(name);
    list.addRefreshControlEventAction(action);
  }
  auto order = [&] {
    std::string ids;
    for (const auto& action : list.allRefreshControlEventActions()) ids += action->uniqueId();
    return ids;
  };
  // Moving 0 to 2 takes a out and reinserts it at the end: abc becomes bca; moving 2 to 0 restores
  // abc.
  list.moveRefreshControlEventAction(0, 2);
  EXPECT_EQ(order(), "bca");
  list.moveRefreshControlEventAction(2, 0);
  EXPECT_EQ(order(), "abc");
  // Removing index 1 drops b.
  list.removeRefreshControlEventActionAtIndex(1);
  EXPECT_EQ(order(), "ac");
  // With two actions left, index 2 breaks an invariant instead of returning an action.
  EXPECT_EQ(brokenInvariantMessage([&] { list.refreshControlEventActionAtIndex(2); }), "Index out of range");
  list.removeAllRefreshControlEventActions();
  EXPECT_FALSE(list.hasRefreshControlEventActions());
  EXPECT_EQ(list.numberOfRefreshControlEventActions(), 0u);
}

}  // namespace

}  // namespace ViewMethodsTests
