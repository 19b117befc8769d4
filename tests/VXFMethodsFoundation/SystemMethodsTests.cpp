// Base64 and Basic authorisation, unique identifiers, the delayed block,
// the pasteboard and the rating prompt: their catalogues and what the
// methods do when the interpreter sends their selectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/StoreKit/SKStoreReviewController.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIPasteboard.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/Invocations/AvailableMethodsHelper.h"
#include "tests/TestScopes.h"
#include "tests/VXFMethodsFoundation/CatalogueRows.h"

namespace SystemMethodsTests {

namespace {

using catalogue_rows::rowsOf;
using Rows = std::vector<std::string>;

// Looks the class up by name through the same lookup the interpreter uses and returns its class
// object, the receiver for the class selectors sent below; '+' rows are sent to the class and '-'
// rows to an instance.
id classNamed(const std::string& name) { return NSClassFromStringVexluneSafe(name)->self(); }

// Each catalogue is read as display rows by rowsOf and compared as a whole vector, so adding,
// dropping or reordering an entry fails here; the quoted text is the row's display name.
TEST(SystemMethods, CataloguesListTheirEntriesInOrder) {
  EXPECT_EQ(rowsOf("VXFMethodsFoundation.CryptoMethodsHelper"),
            (Rows{"+encodeToBase64:(NSString? input) -> NSString 'Encode Text to Base64'",
                  "+decodeBase64:(NSString? base64) -> NSString 'Decode Base64 to Text'",
                  "+encodeUserAndPasswordToBasicBase64AuthenticationWithUser:password:(NSString user, NSString pass) "
                  "-> NSString 'Base 64 BASIC Authorization Text with User'"}));
  EXPECT_EQ(rowsOf("NSUUID"), (Rows{"+uuid() -> NSString"}));
  EXPECT_EQ(rowsOf("SKStoreReviewController"), (Rows{"+requestReview()"}));
  EXPECT_EQ(rowsOf("NSTimer"),
            (Rows{"+executeAfterDelayInSeconds:block:(NSNumber seconds, block Block() invocations)"}));
  EXPECT_EQ(rowsOf("UIPasteboard"), (Rows{"+copyString:(NSString) 'Copy Text into Pasteboard'",
                                          "+getCopiedString() -> NSString 'Get Copied Text from Pasteboard'",
                                          "+copyImage:(UIImage) 'Copy Image into Pasteboard'",
                                          "+getCopiedImage() -> UIImage 'Get Copied Image from Pasteboard'"}));
}

// Expected values: python3's base64.b64encode / b64decode(validate=True)
// and .decode("utf-8"), run once; "invalid" where Python raised.
TEST(SystemMethods, Base64BothWaysAndBasicAuthorisation) {
  id crypto = classNamed("VXFMethodsFoundation.CryptoMethodsHelper");
  // Sends the selector to the helper class with any number of arguments and returns the result as
  // UTF-8; the result is dereferenced unchecked, so each call here must give a text, never none,
  // even for bad or missing input.
  auto send = [&](const char* selector, auto... texts) {
    return objc::send<Ref<NSString>>(crypto, selector, texts...)->UTF8String();
  };
  struct Encoded {
    std::string text, base64;
  };
  // The first four cases cover each padding length: 0, 1, 2 and 3 bytes of input give no output,
  // two '=', one '=' and none. The 100-byte case checks that long output is not wrapped: 100 = 33
  // × 3 + 1 bytes makes 34 groups, 136 characters ending in '=='.
  for (const auto& c : {Encoded{"", ""}, Encoded{"f", "Zg=="}, Encoded{"fo", "Zm8="}, Encoded{"foo", "Zm9v"},
                        Encoded{"foobar", "Zm9vYmFy"}, Encoded{"Jörg Schäfer", "SsO2cmcgU2Now6RmZXI="},
                        Encoded{"山田😀", "5bGx55Sw8J+YgA=="},
                        Encoded{std::string(100, 'a'),
                                "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFh"
                                "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYQ=="}}) {
    SCOPED_TRACE(c.text);
    // Each pair is checked both ways, so decoding must give back exactly the original UTF-8 text.
    EXPECT_EQ(send("encodeToBase64:", std::string(c.text)), c.base64);
    EXPECT_EQ(send("decodeBase64:", std::string(c.base64)), c.text);
  }
  // Strict decoding; what is not Base64 of UTF-8 text gives the empty text.
  for (const char* invalid : {"Zm9vYg", "Zm9v\nYmFy", "Zm9v YmFy", "Zm9=v", "@@@@", "/w==", "wyg="}) {
    SCOPED_TRACE(invalid);
    EXPECT_EQ(send("decodeBase64:", std::string(invalid)), "");
  }
  // The first invalid entry with its padding restored decodes, so that entry failed only for the
  // missing '='.
  EXPECT_EQ(send("decodeBase64:", std::string("Zm9vYg==")), "foob");
  EXPECT_EQ(send("decodeBase64:", Ref<NSString>()), "");  // none reads as the empty text
  // Encoding none also gives the empty text, not none.
  EXPECT_EQ(send("encodeToBase64:", Ref<NSString>()), "");

  // The result is 'Basic ' followed by the Base64 of the user, a colon and the password together;
  // with both empty the colon is still encoded, so the result is longer than the bare prefix.
  const char* basic = "encodeUserAndPasswordToBasicBase64AuthenticationWithUser:password:";
  EXPECT_EQ(send(basic, std::string(""), std::string("")), "Basic Og==");
  EXPECT_EQ(send(basic, std::string("user"), std::string("")), "Basic dXNlcjo=");
  EXPECT_EQ(send(basic, std::string("Aladdin"), std::string("open sesame")), "Basic QWxhZGRpbjpvcGVuIHNlc2FtZQ==");
  // A colon inside the password and non-ASCII letters in either part are taken as given; the
  // output is still one Base64 run after the prefix.
  EXPECT_EQ(send(basic, std::string("jörg"), std::string("pä:ss")), "Basic asO2cmc6cMOkOnNz");
}

// 64 calls must each give a distinct 36-character identifier in the 8-4-4-4-12 layout: hyphens at
// 8, 13, 18 and 23 and upper-case hexadecimal digits everywhere else, never lower case.
TEST(SystemMethods, EachUUIDIsNewInThePlatformsUpperCaseForm) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    std::string uuid = objc::send<Ref<NSString>>(classNamed("NSUUID"), "uuid")->UTF8String();
    ASSERT_EQ(uuid.size(), 36u);
    for (size_t p = 0; p < uuid.size(); ++p) {
      if (p == 8 || p == 13 || p == 18 || p == 23) EXPECT_EQ(uuid[p], '-');
      else EXPECT_TRUE(std::isdigit(uuid[p]) || (uuid[p] >= 'A' && uuid[p] <= 'F')) << uuid;
    }
    EXPECT_EQ(uuid[14], '4') << uuid;  // a random (version 4) identifier
    // insert returns false for a repeat, so any duplicate among the 64 fails here.
    EXPECT_TRUE(seen.insert(uuid).second);
  }
}

// The main run loop is driven by hand, with a clock that the test advances, so the delays are
// checked without real waiting.
TEST(SystemMethods, TheDelayedBlockRunsOnceOnALaterTurnAfterItsDelay) {
  ManualMainLoop loop;
  std::vector<std::string> runs;
  id timer = classNamed("NSTimer");
  // Called from a turn of the main loop, as an event's function calls it.
  DispatchQueue::main().async([&] {
    // Three delays in one turn: 2.5 seconds, zero and negative; zero and negative must behave
    // alike.
    const std::pair<Ref<NSNumber>, std::string> delays[] = {{NSNumber::numberWithDouble(2.5), "later"},
                                                            {NSNumber::numberWithInt(0), "zero"},
                                                            {NSNumber::numberWithDouble(-1), "negative"}};
    for (const auto& [seconds, name] : delays)
      objc::send<void>(timer, "executeAfterDelayInSeconds:block:", seconds,
                       NSBlock::make([&runs, name] { runs.push_back(name); }));
    // Pushed after all three calls return, so anything a call ran at once would appear before it.
    runs.push_back("call returned");
  });
  RunLoop::main().runUntilIdle();
  // No delay: on the next turn, never within the call, with no time passing.
  EXPECT_EQ(runs, (std::vector<std::string>{"call returned", "zero", "negative"}));
  // At 2.49 seconds the 2.5 second block is still waiting, so the count stays at three.
  loop.clock->advance(2.49);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(runs.size(), 3u);
  // The remaining 0.01 brings the clock to 2.5 seconds after the call, and the delayed block runs.
  loop.clock->advance(0.01);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(runs.back(), "later");
  // A further minute with no new calls checks that no block repeats.
  loop.clock->advance(60);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(runs.size(), 4u);  // each once only
}

// Uses the general pasteboard shared by the whole process, so it is cleared first to start empty
// and again at the end so no copied value reaches another test.
TEST(SystemMethods, ThePasteboardHoldsWhatWasCopiedLast) {
  auto pasteboard = UIPasteboard::generalPasteboard();
  pasteboard->clear();
  id cls = classNamed("UIPasteboard");
  // With nothing copied, both getters give none rather than an empty text or image.
  EXPECT_FALSE(objc::send<Ref<NSString>>(cls, "getCopiedString"));
  EXPECT_FALSE(objc::send<Ref<UIImage>>(cls, "getCopiedImage"));
  objc::send<void>(cls, "copyString:", std::string("first"));
  // The second copy replaces the first, and the non-ASCII and emoji text must come back byte for
  // byte.
  objc::send<void>(cls, "copyString:", std::string("Grüße 😀"));
  EXPECT_EQ(objc::send<Ref<NSString>>(cls, "getCopiedString")->UTF8String(), "Grüße 😀");
  auto red = UIImage::imageWithSize(CGSizeMake(2, 3), UIColor::redColor());
  auto blue = UIImage::imageWithSize(CGSizeMake(4, 4), UIColor::blueColor());
  objc::send<void>(cls, "copyImage:", red);
  objc::send<void>(cls, "copyImage:", blue);
  // The last image copied, the 4 by 4 one, is what is read back.
  EXPECT_EQ(objc::send<Ref<UIImage>>(cls, "getCopiedImage"), blue);
  // An image replaces the text held before, and a text the image.
  EXPECT_FALSE(objc::send<Ref<NSString>>(cls, "getCopiedString"));
  objc::send<void>(cls, "copyString:", std::string("again"));
  EXPECT_FALSE(objc::send<Ref<UIImage>>(cls, "getCopiedImage"));
  EXPECT_EQ(objc::send<Ref<NSString>>(cls, "getCopiedString")->UTF8String(), "again");
  pasteboard->clear();
}

// The controller keeps a count of requests; it is reset before so earlier requests are not
// counted, and after so later tests start at zero.
TEST(SystemMethods, RatingPromptRequestsAreCounted) {
  SKStoreReviewController::resetRequestCount();
  objc::send<void>(classNamed("SKStoreReviewController"), "requestReview");
  objc::send<void>(classNamed("SKStoreReviewController"), "requestReview");
  EXPECT_EQ(SKStoreReviewController::requestCount(), 2);
  SKStoreReviewController::resetRequestCount();
}

}  // namespace

namespace {

// The request parameter's catalogue is not offered by the core's table;
// its entries are built and answered all the same.
TEST(RequestParameterMethods, TheCatalogueAndItsAccessors) {
  // Eight rows, all instance methods; the interpreter's setter is spelled setParamaterType: while
  // the C++ setter is setParameterType, and both are used below.
  EXPECT_EQ(rowsOf("VXAPIRequestParameter"),
            (Rows{"-name() -> NSString", "-isRequired() -> bool", "-getParameterTypeClassString() -> NSString",
                  "-parameterDescription() -> NSString?", "-setParameterDescription:(NSString)",
                  "-setParamaterType:(NSString)", "-setIsRequired:(bool)", "-setName:(NSString)"}));
  // The core's list of classes with methods must not name this class, although rowsOf still builds
  // its rows.
  const auto offered = std::make_shared<AvailableMethodsHelper>()->classNamesWithMethodsArray();
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "VXAPIRequestParameter"), offered.end());

  auto parameter = std::make_shared<VXAPIRequestParameter>();
  // An array argument of NSString reports NSMutableArray, the container's class, not the element
  // class.
  parameter->setParameterType(
      std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSString::staticClass(), true, "ids"));
  EXPECT_EQ(objc::send<Ref<NSString>>(parameter, "getParameterTypeClassString")->UTF8String(), "NSMutableArray");
  // Setting the type by class name replaces it with a fresh argument that cannot be nil, has no
  // name and no array class.
  objc::send<void>(parameter, "setParamaterType:", std::string("NSString"));
  EXPECT_EQ(objc::send<Ref<NSString>>(parameter, "getParameterTypeClassString")->UTF8String(), "NSString");
  const auto& type = parameter->parameterType();
  EXPECT_FALSE(type->canBeNil());
  EXPECT_FALSE(type->name());
  EXPECT_FALSE(type->arrayClass());
  objc::send<void>(parameter, "setParamaterType:", std::string("NoSuchClass"));  // changes nothing
  EXPECT_EQ(parameter->parameterType(), type);
  // A primitive int type has no class, so its class string is empty.
  parameter->setParameterType(VXMethodArgument::notNullInt());
  EXPECT_EQ(objc::send<Ref<NSString>>(parameter, "getParameterTypeClassString")->UTF8String(), "");

  // A new parameter has no description.
  EXPECT_FALSE(objc::send<Ref<NSString>>(parameter, "parameterDescription"));
  objc::send<void>(parameter, "setParameterDescription:", std::string("The page"));
  EXPECT_EQ(objc::send<Ref<NSString>>(parameter, "parameterDescription")->UTF8String(), "The page");
  objc::send<void>(parameter, "setName:", std::string("page"));
  objc::send<void>(parameter, "setIsRequired:", true);
  EXPECT_EQ(objc::send<Ref<NSString>>(parameter, "name")->UTF8String(), "page");
  EXPECT_TRUE(objc::send<bool>(parameter, "isRequired"));
  // Sending none as the name leaves an empty name rather than none.
  objc::send<void>(parameter, "setName:", Ref<NSString>());
  EXPECT_EQ(parameter->name(), "");
}

}  // namespace

}  // namespace SystemMethodsTests
