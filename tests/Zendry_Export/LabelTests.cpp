// The label model: its archive, its text alignments, the value parameters
// read from it and its described methods.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/UIKit/UIColor.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXViews/UILabelCustom/UILabelCustom.h"
#include "VXFCore/Models/VXViews/VXLabel/VXLabel.h"
#include "VXFCore/Models/VXViews/VXView/VXViewCurrentValueDescription.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "tests/VXFCore/TestSupport.h"

namespace LabelTests {

namespace {

// Declared only through VX_OBJECT, so it inherits everything from VXLabel; the described-methods
// test uses it to check that each method is named after the class asked, not the class that
// declares it.
class LBTLabel : public VXLabel {
  VX_OBJECT(LBTLabel, VXLabel)
};

// Reads with mutable containers so that tests can remove or replace keys of the archive before a
// label reads it.
Ref<NSMutableDictionary> json(std::string_view text) {
  auto object =
      cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text, NSJSONSerialization::ReadingMutableContainers));
  return cast<NSMutableDictionary>(object);
}

/// A label archive with every key; `change` edits it first.
Ref<VXLabel> labelFrom(const std::function<void(NSMutableDictionary&)>& change = nullptr) {
  // The key "textAlingment" is spelled as the label reads and writes it; raw 2 is read as
  // NSTextAlignmentRight and vertical 2 as bottom, as the first test checks.
  auto archive = json(R"({"class": "VXLabel", "uniqueId": "VXLabel_1", "displayName": "Title",
    "frame": "{{10, 20}, {200, 40}}", "alpha": 1, "contentMode": 0, "hidden": false, "tag": 0,
    "userInteractionEnabled": false, "masksToBounds": false,
    "text": "Hello", "textColor": {"class": "UIColor", "HEXA": "#FF0000FF"},
    "font": {"class": "UIFont", "fontName": "SFProText-Regular", "fontSize": 21},
    "numberOfLines": 3, "textAlingment": 2, "verticalTextAlignment": 2})");
  // The edit runs before initWithJSONDictionary, so a removed or replaced key is exactly what the
  // reader sees.
  if (change) change(*archive);
  auto label = std::make_shared<VXLabel>();
  label->initWithJSONDictionary(archive);
  return label;
}

/// Calls a described method on the label as the interpreter does.
id call(std::string_view identifier, const Ref<VXLabel>& label, VXInvocation::Arguments arguments = {}) {
  // The identifier has the form "Class|selector" with an optional "|view" suffix, and it is
  // resolved to a VXMethod before invoking, so a misspelled identifier fails here rather than at
  // the label.
  return VXMethodInvocation::methodInvocationWithObject(label, VXMethod::methodWithMethodUniqueIdentifier(identifier),
                                                        std::move(arguments))
      ->invokeAndGetReturnedObject();
}

id integer(NSInteger value) { return NSNumber::numberWithInteger(value); }

// Built with initWithFrame, not from an archive, so defaults differ: its vertical alignment is
// top, while an archive without the key gives middle; a nullopt text leaves the view with no text
// at all.
Ref<VXLabel> labelWithText(std::optional<std::string> text) {
  auto label = std::make_shared<VXLabel>();
  label->initWithFrame(CGRectMake(0, 0, 100, 20));
  label->labelView()->setText(std::move(text));
  return label;
}

TEST(LabelTest, ArchiveReadsIntoTheViewAndWritesTheSameKeysBack) {
  Ref<VXLabel> label = labelFrom();
  Ref<UILabelCustom> view = label->labelView();
  EXPECT_EQ(view->text(), "Hello");
  EXPECT_TRUE(view->textColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1).get()));
  EXPECT_EQ(view->font()->pointSize(), 21);
  EXPECT_EQ(view->numberOfLines(), 3);
  EXPECT_EQ(view->textAlignment(), NSTextAlignmentRight);
  EXPECT_EQ(view->verticalTextAlignment(), VXVerticalTextAlignment::bottom);

  Ref<NSMutableDictionary> written = label->jsonDictionary();
  EXPECT_EQ(cast<NSString>(written->objectForKey("class"))->UTF8String(), "VXLabel");
  for (const char* key : {"text", "textColor", "font", "numberOfLines", "textAlingment", "verticalTextAlignment"}) {
    id readBack = written->objectForKey(key);
    // Each key is compared with a freshly read label's written archive, not with the input JSON,
    // so the check holds even if a colour or font is written in another form than it was read.
    EXPECT_TRUE(readBack && readBack->isEqual(labelFrom()->jsonDictionary()->objectForKey(key).get())) << key;
  }
  // Reading the written archive and writing it again must give an equal dictionary: the written
  // form is a fixed point of read-then-write.
  auto again = std::make_shared<VXLabel>();
  again->initWithJSONDictionary(written);
  EXPECT_TRUE(again->jsonDictionary()->isEqual(written.get())) << again->jsonDictionary()->description();
}

TEST(LabelTest, ArchiveDefaultsAndMissingText) {
  // No vertical alignment in the archive: the text sits in the middle, while
  // a label made in code keeps it at the top.
  Ref<VXLabel> read = labelFrom([](NSMutableDictionary& archive) {
    archive.removeObjectForKey("verticalTextAlignment");
    // A number under "text" is dropped, not converted, so the view has no text and the written
    // archive omits the key.
    archive.setObject(NSNumber::numberWithInt(12), "text");  // not a text: no text
  });
  EXPECT_EQ(read->verticalTextAlignment(), VXVerticalTextAlignment::middle);
  EXPECT_EQ(labelWithText("x")->verticalTextAlignment(), VXVerticalTextAlignment::top);
  EXPECT_FALSE(read->labelView()->text());
  EXPECT_FALSE(read->jsonDictionary()->objectForKey("text"));
  // Middle is written back as 1, and bottom is read from 2, so the raw vertical values run top 0,
  // middle 1, bottom 2.
  EXPECT_EQ(cast<NSNumber>(read->jsonDictionary()->objectForKey("verticalTextAlignment"))->integerValue(), 1);
}

// Each failure message names the label's uniqueId, the key and the expected form, including the
// allowed ranges 0...4 and 0...2.
TEST(LabelTest, ArchiveWithoutARequiredValueStopsWithTheKey) {
  struct Case {
    const char* key;
    id value;  // none: the key is removed
    const char* message;
  };
  const Case cases[] = {
      {"textColor", nullptr, "The label VXLabel_1 needs \"textColor\" as a colour object"},
      {"textColor", json(R"({"class": "UIColor"})"), "The label VXLabel_1 needs \"textColor\" as a colour object"},
      {"font", NSString::stringWithUTF8String("big"), "The label VXLabel_1 needs \"font\" as a font object"},
      {"numberOfLines", nullptr, "The label VXLabel_1 needs \"numberOfLines\" as a whole number"},
      {"textAlingment", NSNumber::numberWithInt(5),
       "The label VXLabel_1 needs \"textAlingment\" as a whole number 0...4"},
      {"verticalTextAlignment", NSNumber::numberWithInt(3),
       "The label VXLabel_1 needs \"verticalTextAlignment\" as a whole number 0...2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brokenInvariantMessage([&] {
                labelFrom([&](NSMutableDictionary& archive) {
                  // A null value in the case means the key is removed instead of replaced.
                  if (c.value) archive.setObject(c.value, c.key);
                  else archive.removeObjectForKey(c.key);
                });
              }),
              c.message);
  }
}

// Raw values 0 through 4 survive a round trip through NSTextAlignment; raw values out of range
// give an empty optional, but an unknown NSTextAlignment throws BrokenInvariant instead.
TEST(LabelTest, AlignmentEnumsConvertOnlyTheirCases) {
  for (NSInteger raw = 0; raw <= 4; ++raw) {
    auto alignment = VXTextAlignmentFromRawValue(raw);
    ASSERT_TRUE(alignment);
    EXPECT_EQ(VXTextAlignmentFromNSTextAlignment(nsTextAlignment(*alignment)), *alignment);
  }
  EXPECT_FALSE(VXTextAlignmentFromRawValue(5));
  EXPECT_FALSE(VXTextAlignmentFromRawValue(-1));
  EXPECT_FALSE(VXVerticalTextAlignmentFromRawValue(3));
  EXPECT_THROW(VXTextAlignmentFromNSTextAlignment(static_cast<NSTextAlignment>(9)), BrokenInvariant);
}

TEST(LabelTest, CurrentValueReadsTheTextAsTextOrNumber) {
  struct Case {
    std::optional<std::string> text;
    const char* asText;
    std::optional<double> asNumber;
    std::optional<long long> asInteger;
  };
  // The NSNumber reading takes the whole text with an optional sign: "+7" gives 7, while " 4"
  // gives nothing because of the leading space. The integer reading also refuses "12.5". The text
  // reading always answers, with "" when there is no text.
  const Case cases[] = {
      {"12", "12", 12.0, 12},
      {"12.5", "12.5", 12.5, std::nullopt},
      {"+7", "+7", 7.0, 7},
      {"-3", "-3", -3.0, -3},
      {" 4", " 4", std::nullopt, std::nullopt},
      {"abc", "abc", std::nullopt, std::nullopt},
      {std::nullopt, "", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Ref<VXLabel> label = labelWithText(c.text);
    const std::string name = c.text.value_or("(no text)");
    auto text = cast<NSString>(label->getCurrentValueForClass(NSString::staticClass()));
    ASSERT_TRUE(text) << name;
    EXPECT_EQ(text->UTF8String(), c.asText);
    auto number = cast<NSNumber>(label->getCurrentValueForClass(NSNumber::staticClass()));
    EXPECT_EQ(number ? std::optional<double>(number->doubleValue()) : std::nullopt, c.asNumber) << name;
    id integer = label->getCurrentValueForClass(IntNumber::staticClass());
    EXPECT_EQ(integer ? std::optional<long long>(cast<NSNumber>(integer)->longLongValue()) : std::nullopt, c.asInteger)
        << name;
    // An integer reading comes back as a plain number, never as an IntNumber instance, even though
    // IntNumber is the class asked for.
    if (integer) { EXPECT_FALSE(integer->isKindOfClass(IntNumber::staticClass())) << name; }
  }
  Ref<VXLabel> label = labelWithText("12");
  // The runtime messages answer the same, and only for the three classes.
  EXPECT_TRUE(label->conformsToProtocol(objc::protocol("VXViewGetValueProtocol")));
  // The Objective-C style messages must agree with the C++ answers: supported for exactly these
  // three classes and refused, with a null value, for NSURL and BooleanNumber.
  for (ObjCClass* cls : {NSString::staticClass(), NSNumber::staticClass(), IntNumber::staticClass()})
    EXPECT_TRUE(objc::send<bool>(label, "isSupportingGetCurrentValueForClass:", cls->self())) << cls->name();
  for (ObjCClass* cls : {NSURL::staticClass(), BooleanNumber::staticClass()}) {
    EXPECT_FALSE(objc::send<bool>(label, "isSupportingGetCurrentValueForClass:", cls->self())) << cls->name();
    EXPECT_FALSE(objc::send<id>(label, "getCurrentValueForClass:", cls->self())) << cls->name();
  }
}

TEST(LabelTest, DescriptionIsTheTrimmedText) {
  // Spaces and tabs are trimmed at both ends; text that is only whitespace, or no text at all,
  // gives no description.
  EXPECT_EQ(VXViewCurrentValueDescription::currentValueDescription(labelWithText(" \tHi there \t")), "Hi there");
  EXPECT_EQ(VXViewCurrentValueDescription::currentValueDescription(labelWithText(" \t ")), std::nullopt);
  EXPECT_EQ(VXViewCurrentValueDescription::currentValueDescription(labelWithText(std::nullopt)), std::nullopt);
}

TEST(LabelTest, DescribedMethodsFollowTheViewsAndNameTheClassAsked) {
  // The subclass is registered first so that the method lookup can find it.
  objc::registerClass(LBTLabel::staticClass());
  for (ObjCClass* cls : {VXLabel::staticClass(), LBTLabel::staticClass()}) {
    AvailableMethodsProtocol::List methods = AvailableMethodsProtocol::availableMethods(cls);
    AvailableMethodsProtocol::List viewMethods = AvailableMethodsProtocol::availableMethods(VXView::staticClass());
    // The label's list starts with VXView's list, so the loop below takes only the tail, which
    // holds exactly 12 entries in a fixed order.
    ASSERT_EQ(methods.size(), viewMethods.size() + 12) << cls->name();
    std::vector<std::string> own;
    for (size_t i = viewMethods.size(); i < methods.size(); ++i) own.push_back(methods[i]->methodUniqueIdentifier());
    const std::string c = cls->name();
    // The alignment getters and setters carry no "|view" suffix, unlike the other text properties.
    EXPECT_EQ(own, (std::vector<std::string>{
                       c + "|text|view", c + "|textColor|view", c + "|font|view", c + "|textAlignment",
                       c + "|numberOfLines|view", c + "|verticalTextAlignment", c + "|setText:|view",
                       c + "|setTextColor:|view", c + "|setFont:|view",
                       c + "|setTextAlignment:", c + "|setNumberOfLines:|view", c + "|setVerticalTextAlignment:"}));
    // Every method, the inherited VXView ones included, reports the class asked as its object
    // class.
    for (const auto& method : methods) EXPECT_EQ(method->objectClass(), cls) << method->methodUniqueIdentifier();
  }
}

TEST(LabelTest, DescribedMethodsChangeTheViewAndIgnoreAlignmentsOutsideTheCases) {
  Ref<VXLabel> label = labelWithText("Before");
  call("VXLabel|setText:|view", label, {NSString::stringWithUTF8String("After")});
  EXPECT_EQ(cast<NSString>(call("VXLabel|text|view", label))->UTF8String(), "After");
  call("VXLabel|setNumberOfLines:|view", label, {integer(0)});
  EXPECT_EQ(label->labelView()->numberOfLines(), 0);
  call("VXLabel|setTextColor:|view", label, {UIColor::blueColor()});
  EXPECT_TRUE(call("VXLabel|textColor|view", label)->isEqual(UIColor::blueColor().get()));

  call("VXLabel|setTextAlignment:", label, {integer(1)});
  EXPECT_EQ(label->labelView()->textAlignment(), NSTextAlignmentCenter);
  // Raw 7 is outside 0...4, so the setter leaves the alignment unchanged; the getter still returns
  // 1, center.
  call("VXLabel|setTextAlignment:", label, {integer(7)});
  EXPECT_EQ(cast<NSNumber>(call("VXLabel|textAlignment", label))->integerValue(), 1);

  call("VXLabel|setVerticalTextAlignment:", label, {integer(2)});
  EXPECT_EQ(label->verticalTextAlignment(), VXVerticalTextAlignment::bottom);
  // Raw -1 is outside 0...2 and is ignored, so the vertical alignment stays at 2, bottom.
  call("VXLabel|setVerticalTextAlignment:", label, {integer(-1)});
  EXPECT_EQ(cast<NSNumber>(call("VXLabel|verticalTextAlignment", label))->integerValue(), 2);
}

}  // namespace

}  // namespace LabelTests
