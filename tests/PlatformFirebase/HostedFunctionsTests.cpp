// The callable protocol of the hosted backend, on the wire: a loopback
// server records what each call sent and answers in the protocol's formats.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Firebase/Functions/HostedFunctions.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "tests/LoopbackServer.h"
#include "tests/TestScopes.h"

namespace HostedFunctionsTests {

namespace {

// A fixed bearer token for the calls; its middle part, secret-id-token, is the text the
// unreachable-server test searches the captured log for.
constexpr const char* Token = "eyJhbGciOiJSUzI1NiJ9.secret-id-token.sig";

// Wraps a UTF-8 string as an object, used below for dictionary keys and for string values alike.
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

std::string jsonOf(const id& object) {
  if (!object) return "<none>";
  return NSJSONSerialization::dataWithJSONObject(
             object, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
      .value_or("<not JSON>");
}

// Drains the worker pool and then the main run loop, three rounds in a row, so work that one side
// hands to the other during those rounds has run before the caller looks at the result.
void settleCalls() {
  for (int round = 0; round < 3; ++round) {
    Worker::shared().waitUntilIdle();
    RunLoop::main().runUntilIdle();
  }
}

/// Calls and waits for the answer.
std::optional<HostedFunctions::Answer> callNow(const std::string& url, const id& data,
                                               const std::optional<std::string>& token) {
  // Stays empty if the completion never ran, which is why every caller checks it with ASSERT_TRUE
  // before reading it.
  std::optional<HostedFunctions::Answer> answer;
  // The completion captures answer by reference, so it has to run before this function returns;
  // settleCalls is what gives it the chance.
  HostedFunctions::post(url, data, token, [&](HostedFunctions::Answer a) { answer = std::move(a); });
  settleCalls();
  return answer;
}

class HostedFunctionsTest : public ::testing::Test {
 protected:
  // Reachability is forced on in both the constructor and the destructor, so a test that marks the
  // network offline cannot leave it offline for the next test.
  HostedFunctionsTest() { NetworkReachability::setReachable(true); }
  ~HostedFunctionsTest() override { NetworkReachability::setReachable(true); }

  // The main loop with a clock the test moves by hand, which lets the deadline test step to 69.5 s
  // and then 70 s without waiting.
  ManualMainLoop loop;
  // Answers the routes each test registers and records every request it got, for checks on method,
  // target, headers and body.
  LoopbackServer server;
};

}  // namespace

TEST(HostedFunctionsURL, DefaultsToTheRegionalHostAndEncodesTheNameAsOneSegment) {
  struct Case {
    std::optional<std::string> base;
    std::string name, expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "addMessage", "https://us-central1-demo-app.cloudfunctions.net/addMessage"},
      {"http://127.0.0.1:5001/demo-app/us-central1", "addMessage",
       "http://127.0.0.1:5001/demo-app/us-central1/addMessage"},
      {"http://127.0.0.1:5001/demo-app/us-central1/", "say hi", "http://127.0.0.1:5001/demo-app/us-central1/say%20hi"},
      {std::nullopt, "a/../b?c=d&e#f", "https://us-central1-demo-app.cloudfunctions.net/a%2F..%2Fb%3Fc%3Dd%26e%23f"},
      {std::nullopt, "caf\xC3\xA9-fn_1.x~", "https://us-central1-demo-app.cloudfunctions.net/caf%C3%A9-fn_1.x~"},
  };
  // The name is streamed on failure so the report tells which case broke.
  for (const Case& c : cases)
    EXPECT_EQ(HostedFunctions::callableURL(c.base, "us-central1", "demo-app", c.name), c.expected) << c.name;
}

TEST(HostedFunctionsCoding, WrapsOnlyIntegersADoubleCannotHoldAndReadsThemBack) {
  // 2^53 + 1 = 9007199254740993 is the first integer a double cannot hold, so it must be wrapped,
  // while 2^53 = 9007199254740992 is exact and stays a plain number.
  const long long big = (1LL << 53) + 1;
  const id data = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {text("big"), NSNumber::numberWithLongLong(big)},
      {text("edge"), NSNumber::numberWithLongLong(1LL << 53)},
      {text("min"), NSNumber::numberWithLongLong(std::numeric_limits<long long>::min())},
      {text("huge"), NSNumber::numberWithUnsignedLongLong(std::numeric_limits<unsigned long long>::max())},
      {text("list"), NSArray::arrayWithObjects({NSNumber::numberWithInt(-3), NSNumber::numberWithDouble(1e300),
                                                NSNumber::numberWithBool(true)})},
  });
  const id encoded = HostedFunctions::encode(data);
  // Int64 and UInt64 values outside the exact range go out as an @type wrapper with the value as a
  // decimal string; the int, double and bool in the list pass through unchanged, and the keys come
  // out sorted because jsonOf asks for it.
  EXPECT_EQ(jsonOf(encoded),
            R"({"big":{"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"9007199254740993"},)"
            R"("edge":9007199254740992,"huge":{"@type":"type.googleapis.com/google.protobuf.UInt64Value",)"
            R"("value":"18446744073709551615"},"list":[-3,1e+300,true],)"
            R"("min":{"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"-9223372036854775808"}})");

  std::string error;
  // decode turns the wrappers back into numbers with full 64-bit precision; on failure it returns
  // no object and fills error.
  const id decoded = HostedFunctions::decode(encoded, &error);
  ASSERT_TRUE(decoded) << error;
  const auto* dictionary = dynamic_cast<const NSDictionary*>(decoded.get());
  ASSERT_TRUE(dictionary);
  const auto* back = dynamic_cast<const NSNumber*>(dictionary->objectForKey(std::string_view("big")).get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->longLongValue(), big);
  const auto* huge = dynamic_cast<const NSNumber*>(dictionary->objectForKey(std::string_view("huge")).get());
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->unsignedLongLongValue(), std::numeric_limits<unsigned long long>::max());

  // A wrapper whose value is no integer is a bad answer, not a number.
  for (const char* bad :
       {R"({"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"12x"})",
        R"([{"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"99999999999999999999"}])",
        R"({"@type":"type.googleapis.com/google.protobuf.Int64Value","value":12})"}) {
    error.clear();
    // The three inputs are a value with a non-digit, a 20-digit value past the signed 64-bit range
    // nested in an array, and a value given as a JSON number rather than a string; each must fail
    // with the same message.
    EXPECT_FALSE(HostedFunctions::decode(NSJSONSerialization::JSONObjectWithData(bad), &error)) << bad;
    EXPECT_NE(error.find("not a 64-bit integer"), std::string::npos) << bad;
  }
}

TEST_F(HostedFunctionsTest, PostsTheDataWithTheBearerTokenOnlyWhenGivenAndDecodesTheResult) {
  // The pattern answers any function under this project path with a result holding a wrapped
  // negative Int64 and an escaped é, so decoding is checked on the answer side too.
  server.record("/demo-app/us-central1/.*",
                R"({"result": {"echo": {"@type": "type.googleapis.com/google.protobuf.Int64Value",)"
                R"( "value": "-9007199254740993"}, "text": "h\u00e9"}})");
  // Region and project are left empty because an explicit base is given; the name's space, slash
  // and é are escaped as one segment, as the target checked below shows.
  const std::string url =
      HostedFunctions::callableURL(server.url("/demo-app/us-central1"), "", "", "send message/\xC3\xA9");
  // -(2^53) - 1 = -9007199254740993 lies just outside the exact range on the negative side, so it
  // is sent wrapped; the quotes and ampersand in t check JSON string escaping in the body.
  const id data = std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
      {text("n"), NSNumber::numberWithLongLong(-(1LL << 53) - 1)}, {text("t"), text("a \"quoted\" & text")}});

  auto answer = callNow(url, data, Token);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->error) << answer->message;
  EXPECT_EQ(jsonOf(answer->result), R"({"echo":-9007199254740993,"text":"hé"})");
  // A second call with no data and no token, to check the null body and that no Authorization
  // header is sent.
  answer = callNow(url, nullptr, std::nullopt);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->error) << answer->message;

  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].target, "/demo-app/us-central1/send%20message%2F%C3%A9");
  EXPECT_EQ(received[0].header("Content-Type"), "application/json");
  EXPECT_EQ(received[0].header("Authorization"), std::string("Bearer ") + Token);
  EXPECT_EQ(received[0].body,
            R"({"data":{"n":{"@type":"type.googleapis.com/google.protobuf.Int64Value","value":"-9007199254740993"},)"
            R"("t":"a \"quoted\" & text"}})");
  // The recorder reports a missing header as (none), so this shows the call without a token sent
  // no header at all.
  EXPECT_EQ(received[1].header("Authorization"), "(none)");
  EXPECT_EQ(received[1].body, R"({"data":null})");
}

// An error object in the body decides the code even under status 200, and an unknown status name
// there becomes internal. Without a usable error object the HTTP status is mapped and the message
// reads NAME (HTTP n), with 418 falling to unknown. A 200 whose body is not a JSON object, or
// holds neither result nor error, is internal.
TEST_F(HostedFunctionsTest, MapsErrorAnswersAndHTTPStatusesToTheProtocolsCodes) {
  struct Case {
    const char* path;
    int status;
    const char* body;
    std::optional<FIRFunctions::ErrorCode> code;
    const char* message;
    const char* details;  // JSON, "<none>" for none
  };
  const std::vector<Case> cases = {
      {"/e1", 400, R"({"error": {"status": "INVALID_ARGUMENT", "message": "Bad name", "details": {"field": "name"}}})",
       FIRFunctions::invalidArgument, "Bad name", R"({"field":"name"})"},
      {"/e2", 200, R"({"error": {"status": "PERMISSION_DENIED", "message": "No"}})", FIRFunctions::permissionDenied,
       "No", "<none>"},
      {"/e3", 500, R"({"error": {"status": "NOT_A_STATUS", "message": "x"}})", FIRFunctions::internal,
       "The function's error answer names no known status", "<none>"},
      {"/e4", 404, "<html>Not Found</html>", FIRFunctions::notFound, "NOT_FOUND (HTTP 404)", "<none>"},
      {"/e5", 401, "", FIRFunctions::unauthenticated, "UNAUTHENTICATED (HTTP 401)", "<none>"},
      {"/e6", 503, "busy", FIRFunctions::unavailable, "UNAVAILABLE (HTTP 503)", "<none>"},
      {"/e7", 418, "{}", FIRFunctions::unknown, "UNKNOWN (HTTP 418)", "<none>"},
      {"/e8", 200, "not json", FIRFunctions::internal, "The function's answer is not a JSON object", "<none>"},
      {"/e9", 200, R"({"answer": 1})", FIRFunctions::internal,
       "The function's answer holds neither a result nor an error", "<none>"},
      {"/ok", 200, R"({"result": null})", std::nullopt, "", "<none>"},
  };
  // All routes are registered before the first call, so each case's path answers with its own
  // status and body.
  for (const Case& c : cases) server.record(c.path, c.body, c.status);
  for (const Case& c : cases) {
    const auto answer = callNow(server.url(c.path), nullptr, std::nullopt);
    ASSERT_TRUE(answer) << c.path;
    EXPECT_EQ(answer->error, c.code) << c.path;
    EXPECT_EQ(answer->message, c.message) << c.path;
    EXPECT_EQ(jsonOf(answer->details), c.details) << c.path;
    // A JSON null result decodes to no object, so a successful answer of null carries nothing
    // here.
    if (!c.code) { EXPECT_FALSE(answer->result) << c.path; }
  }
}

// The first call targets a port whose server is gone, and the second is made while reachability is
// off. Both must be unavailable, and stderr is captured over both calls to show the token text is
// never logged. The live server must have received nothing, so the offline call never reached the
// wire.
TEST_F(HostedFunctionsTest, AnUnreachableServerIsUnavailableAndNoTokenReachesTheLog) {
  std::string url;
  {
    // Destroyed at the end of this block, so its URL names a port nothing listens on.
    LoopbackServer gone;
    url = gone.url("/demo-app/us-central1/fn");
  }
  ::testing::internal::CaptureStderr();
  auto answer = callNow(url, text("x"), Token);
  NetworkReachability::setReachable(false);
  const auto offline = callNow(server.url("/fn"), nullptr, Token);
  NetworkReachability::setReachable(true);
  const std::string log = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, FIRFunctions::unavailable);
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->error, FIRFunctions::unavailable);
  EXPECT_EQ(log.find("secret-id-token"), std::string::npos) << log;
  EXPECT_TRUE(server.received().empty());
}

TEST_F(HostedFunctionsTest, ACallNotAnsweredWithin70SecondsOfTheLoopsClockIsDeadlineExceeded) {
  LoopbackServer holding;
  // The held route keeps the request open without answering until release is called.
  holding.hold("/held", R"({"result": "late"})", "application/json");
  std::optional<HostedFunctions::Answer> answer;
  HostedFunctions::post(holding.url("/held"), nullptr, Token,
                        [&](HostedFunctions::Answer a) { answer = std::move(a); });
  // Waiting until the request is held makes sure the call is in flight before the clock moves.
  ASSERT_TRUE(holding.waitForHeld());
  // 69.5 s on the loop's clock is half a second short of the 70 s deadline, so no answer may
  // arrive yet.
  loop.clock->advance(69.5);
  RunLoop::main().runUntilIdle();
  EXPECT_FALSE(answer);
  // The extra 0.5 s reaches exactly 70 s, which is enough for the deadline to fire.
  loop.clock->advance(0.5);
  RunLoop::main().runUntilIdle();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->error, FIRFunctions::deadlineExceeded);
  EXPECT_EQ(answer->message, "The function did not answer within 70 seconds");
  // The answer that comes after is dropped: the completion ran once.
  holding.release();
  // Cleared before settling, so a second run of the completion would show up as a new answer.
  answer.reset();
  settleCalls();
  EXPECT_FALSE(answer);
}

}  // namespace HostedFunctionsTests
