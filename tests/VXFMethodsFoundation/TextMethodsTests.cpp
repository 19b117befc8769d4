// The text methods user functions call by identifier: the catalogue entry
// and what joining two texts gives, including texts the interpreter could
// not supply.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

namespace TextMethodsTests {

namespace {

// The first entry of NSString's available methods must be the append method: a class method whose
// identifier joins class and selector with '|', taking two texts that cannot be nil and returning
// a text that cannot be nil.
TEST(TextMethods, AppendIsAClassMethodOfTwoNamedTextsGivingAText) {
  ObjCClass* cls = NSClassFromStringVexluneSafe("NSString");
  ASSERT_TRUE(cls && AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  ASSERT_FALSE(methods.empty());
  const auto& append = methods[0];
  EXPECT_EQ(append->methodUniqueIdentifier(), "NSString|appendWithFirstString:secondString:");
  EXPECT_TRUE(append->isClassMethod());
  EXPECT_EQ(append->customDisplaySelector(), "Get Text From Appending First Text");
  ASSERT_EQ(append->methodArgumentsArray().size(), 2u);
  EXPECT_EQ(append->methodArgumentsArray()[0]->name(), "First Text");
  EXPECT_EQ(append->methodArgumentsArray()[1]->name(), "Second Text");
  for (const auto& argument : append->methodArgumentsArray()) {
    EXPECT_FALSE(argument->canBeNil());
    EXPECT_EQ(argument->argumentClass(), NSString::staticClass());
  }
  ASSERT_TRUE(append->returnMethodArgument());
  EXPECT_EQ(append->returnMethodArgument()->argumentClass(), NSString::staticClass());
  EXPECT_FALSE(append->returnMethodArgument()->canBeNil());
}

TEST(TextMethods, AppendJoinsTheFirstTextAndTheSecond) {
  ObjCClass* found = NSClassFromStringVexluneSafe("NSString");
  ASSERT_TRUE(found);
  id cls = found->self();
  // A null pointer becomes a missing text, so a case can send none for either argument.
  auto text = [](const char* utf8) { return utf8 ? NSString::stringWithUTF8String(utf8) : Ref<NSString>(); };
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
    NSUInteger length;  // UTF-16 units
  };
  // Lengths count UTF-16 units: each of the two CJK characters is one unit and the emoji is a
  // surrogate pair, so '山田😀' has length 4. A missing text joins as if it were empty.
  for (const Case& c :
       {Case{"Exported ", "50", "Exported 50", 11}, Case{"", "", "", 0}, Case{"Jörg ", "Schäfer", "Jörg Schäfer", 12},
        Case{"山田", "😀", "山田😀", 4}, Case{nullptr, "only second", "only second", 11},
        Case{"only first", nullptr, "only first", 10}}) {
    SCOPED_TRACE(c.joined);
    auto joined = objc::send<Ref<NSString>>(cls, "appendWithFirstString:secondString:", text(c.first), text(c.second));
    // Even with one side missing, the result is never none.
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->UTF8String(), c.joined);
    EXPECT_EQ(joined->length(), c.length);
  }
}

}  // namespace

}  // namespace TextMethodsTests
