// REST calls against a loopback server: what reaches the wire for each
// parameter location and body encoding (read on the server's side), the
// calls that are refused before anything is sent, multipart uploads, the
// outcome routed to a data request or to a delegate's function, and the
// retry alerts of failed attempts, on the manual clock.
#include <gtest/gtest.h>

#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/UIKit/Host/HostDump.h"
#include "Platform/UIKit/ProgressOverlay.h"
#include "Platform/UIKit/UIAlertController.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIViewController.h"
#include "VXFCore/Models/API/VXAPICall.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/EventAction/EventActionFunctionInvocation.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/LoopbackServer.h"
#include "tests/VXFCore/SegueSupport.h"

namespace RESTCallTests {

namespace {

using Location = VXAPIRequestParameter::ParameterLocation;
using A = VXMethodArgument;

// One request parameter as a test declares it; request() turns each into a VXAPIRequestParameter
// with the same name, argument type and location, always passing false as the fourth argument.
struct Param {
  const char* name;
  Ref<VXMethodArgument> type;
  Location location;
};

// Each test gets the application of datarequests/app.json running in a fresh window, and a
// loopback server that records every request it receives. Time moves only when a test advances
// clock_, so alert delays and retry waits are stepped exactly.
class RESTCalls : public RunningApplicationTest {
 protected:
  // The screen is the root view controller's screen and acts as the delegate of most calls; the
  // assertion stops the test early if the fixture has none.
  void SetUp() override {
    useApplication(fixtureJSON("datarequests/app.json"));
    window_ = loadInNewWindow();
    screen_ = screenOf(window_->rootViewController());
    ASSERT_TRUE(screen_);
    // Any target under /api answers 200 with the greeting object; the response tests read
    // "greeting" from it, and calls to unrecorded paths such as "none" still get this answer.
    server_.record("/api/.*", R"({"greeting": "hello"})");
    // The /broken pattern answers 500 with an empty body; the data request test uses it for a
    // status that no declared response takes.
    server_.record("/broken/?", "", 500);
  }
  // Several tests turn reachability off, and the last one ends while still offline, so it is
  // turned back on here; otherwise later tests would start offline.
  void TearDown() override {
    NetworkReachability::setReachable(true);
    RunningApplicationTest::TearDown();
  }

  /// A saved request of a server at `serverPath` of the loopback server.
  Ref<VXAPIRequest> request(const std::string& serverPath, const std::string& path, const std::string& method,
                            const std::vector<Param>& parameters) {
    // serverPath may carry a query ("/api/v1?key=k") or be empty (the server's root). The server's
    // URL comes from the loopback server, so every request made here reaches it.
    auto request = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl(server_.url(serverPath)));
    request->setPath(path);
    request->setHttpMethod(method);
    for (const Param& p : parameters)
      request->setParameter(VXAPIRequestParameter::parameterWithName(p.name, p.type, p.location, false));
    request->save();
    return request;
  }

  /// Runs the main queue and the workers until both are idle.
  static void settle() {
    // One pass is not enough: a worker's finished exchange posts its outcome to the main queue,
    // and a main task may hand new work to the workers. The loop ends only when the workers had
    // nothing to wait for and the main queue has no ready task. Work scheduled on the clock for
    // later is not run; showAlerts and the tests advance clock_ for it.
    do RunLoop::main().runUntilIdle();
    while (Worker::shared().waitUntilIdle() || RunLoop::main().hasReadyTasks());
  }
  /// Lets the alerts' 100 ms pass.
  void showAlerts() {
    // 0.1 s on the manual clock is the 100 ms an alert waits before it is shown; settle then runs
    // whatever became due.
    clock_->advance(0.1);
    settle();
  }

  /// "title|message|actions" of each alert shown.
  std::vector<std::string> alerts() const {
    // Each entry reads like Error|Status code: 500|["OK"]. An alert without a message leaves the
    // middle empty, and actions that do not serialize leave the last part empty.
    std::vector<std::string> shown;
    const Ref<NSDictionary> dump = HostDump::snapshot(window_);
    for (const id& alert : *cast<NSArray>(dump->objectForKey("alerts"))) {
      auto entry = cast<NSDictionary>(alert);
      shown.push_back(entry->objectForKey("title")->description() + "|" +
                      (entry->objectForKey("message") ? entry->objectForKey("message")->description() : "") + "|" +
                      NSJSONSerialization::dataWithJSONObject(entry->objectForKey("actions")).value_or(""));
    }
    return shown;
  }
  /// Taps the button of the alert on top.
  void answerAlert(const std::string& title) {
    // Only the alert presented by the screen's view controller is looked at, so an alert shown
    // elsewhere fails this assertion.
    auto alert = cast<UIAlertController>(screen_->viewController()->presentedViewController());
    ASSERT_TRUE(alert);
    bool tapped = false;
    // The tap is mirrored: the alert is dismissed without animation, then the action's handler, if
    // it has one, runs with that action. A title that matches no action fails the test, with the
    // title named in the failure.
    for (const auto& action : alert->actions())
      if (action->title() == title) {
        alert->dismissViewControllerAnimated(false, nullptr);
        if (action->handler()) action->handler()(action);
        tapped = true;
        break;
      }
    ASSERT_TRUE(tapped) << title;
    // Settling lets the handler's effects finish, such as scheduling a retry or ending the call.
    settle();
  }

  // This clock is shared with mainLoop_; nothing timed happens until a test calls advance.
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  // Members are built in declaration order, so clock_ exists before this main loop is built on it.
  ManualMainLoop mainLoop_{clock_};
  // Built before SetUp runs, so its url() and recorded routes are available for the whole test.
  LoopbackServer server_;
  Ref<UIWindow> window_;
  Ref<VXViewController> screen_;
};

// ---------------------------------------------------------------------------
// The wire

TEST_F(RESTCalls, EachLocationAndEncodingReachesTheWireAsTheServerReadsIt) {
  // One call as a test starts it, with the request line, body and headers the server must receive.
  // Every case is sent once, and exactly one request is expected per case.
  struct Case {
    const char* name;
    const char* serverPath;
    const char* path;
    const char* method;
    std::vector<Param> parameters;
    const char* values;  // JSON
    VXAPIRequest::BodyParametersEncoding encoding;
    std::vector<std::pair<std::string, std::string>> fixedHeaders;
    const char* target;
    const char* body;
    std::vector<std::pair<std::string, std::string>> headers;  // expected; "(none)": absent
  };
  // text, number and boolean are the three argument types the cases give their parameters.
  const auto text = A::notNullNSStringClass();
  const auto number = A::notNullClassMethodArgument(NSNumber::staticClass());
  const auto boolean = A::notNullBool();
  using E = VXAPIRequest::BodyParametersEncoding;
  // Trace of the first case: "a b/c?d" becomes a%20b%2Fc%3Fd, so the slash and question mark stay
  // inside one path segment. In q, "&", "=", "+", space and a lone "%" are all escaped
  // (x%26y%3Dz%2B1%20%25), so "+" is not read back as a space. The existing escapes in pre are
  // expected unchanged, and the Booleans and numbers go as true and 2.
  const Case cases[] = {
      {"a path value is one segment; numbers are decimal; query names and values are encoded apart",
       "/api",
       "items/{id}/{n}",
       "GET",
       {{"id", text, Location::path},
        {"n", number, Location::path},
        {"q", text, Location::query},
        {"flag", boolean, Location::query},
        {"pre", text, Location::query},
        {"page", number, Location::query}},
       R"({"id": "a b/c?d", "n": 7, "q": "x&y=z+1 %", "flag": true, "pre": "caf%C3%A9", "page": 2})",
       E::json,
       {},
       "/api/items/a%20b%2Fc%3Fd/7?q=x%26y%3Dz%2B1%20%25&flag=true&pre=caf%C3%A9&page=2",
       "",
       {}},
      {"a server URL with a query gets the pairs after \"&\"",
       "/api/v1?key=k",
       "list",
       "GET",
       {{"q", text, Location::query}},
       R"({"q": "a"})",
       E::json,
       {},
       "/api/v1/list?key=k&q=a",
       "",
       {}},
      {"a GET sends no body; a parameter without a value is left out",
       "/api",
       "get",
       "GET",
       {{"name", text, Location::body}, {"q", text, Location::query}},
       R"({"name": "Ada"})",
       E::json,
       {},
       "/api/get",
       "",
       {{"Content-Type", "(none)"}}},
      {"a JSON body keeps numbers and Booleans; headers take text and decimal numbers",
       "/api",
       "post",
       "POST",
       {{"name", text, Location::body},
        {"count", number, Location::body},
        {"on", boolean, Location::body},
        {"Token", number, Location::header},
        {"X-Fixed", text, Location::header},
        {"X-Gone", text, Location::header}},
       R"({"name": "Ada", "count": 3, "on": true, "Token": 42, "X-Fixed": "mine"})",
       E::json,
       {{"X-Fixed", "theirs"}, {"X-Gone", "set"}},
       "/api/post",
       R"({"name":"Ada","count":3,"on":true})",
       {{"Content-Type", "application/json"}, {"Token", "42"}, {"X-Fixed", "mine"}, {"X-Gone", "(none)"}}},
      {"a form body encodes each field, lists as name[]",
       "/api",
       "form",
       "PUT",
       {{"who", text, Location::body}, {"ids", number, Location::body}},
       R"({"who": "a b&c=d", "ids": [1, 2]})",
       E::formData,
       {},
       "/api/form",
       "who=a%20b%26c%3Dd&ids%5B%5D=1&ids%5B%5D=2",
       {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}}},
  };
  // The server's record is cleared per case, so received() holds only this case's request.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.clearReceived();
    auto call = request(c.serverPath, c.path, c.method, c.parameters);
    // Encoding and fixed headers are set on the request before the call is made from it.
    call->setBodyParametersEncoding(c.encoding);
    // The fourth case shows the merge. A header parameter with a value overrides the fixed header
    // of the same name (X-Fixed: mine, not theirs). A header parameter without a value removes the
    // fixed one (X-Gone is absent).
    call->setHttpHeaders(c.fixedHeaders);
    // The screen is the delegate. The values are parsed from the case's JSON into the dictionary
    // of parameter values.
    VXAPICall::createAndImmediateStart(call, screen_, parseJSON(c.values));
    // The exchange runs on a worker and its outcome comes back on the main queue; settle waits for
    // both.
    settle();
    auto received = server_.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, c.method);
    EXPECT_EQ(received[0].target, c.target);
    EXPECT_EQ(received[0].body, c.body);
    // Only the listed headers are checked; a case with none checks no header.
    for (const auto& [header, value] : c.headers) EXPECT_EQ(received[0].header(header), value) << header;
  }

  // A model goes as its plain JSON object, a list of models as a list of
  // them; a variable as its value.
  server_.clearReceived();
  // The screen itself is given as a model, and a one-element list of it as the array.
  auto call = request("/api", "models", "POST",
                      {{"owner", A::notNullClassMethodArgument(VXModel::staticClass()), Location::body},
                       {"team", A::notNullClassMethodArgument(NSArray::staticClass()), Location::body},
                       {"who", text, Location::body}});
  auto values = NSMutableDictionary::dictionary();
  // A variable object, not its text, is stored for "who"; the body must hold the variable's
  // current value.
  values->setObject(screen_, "owner");
  values->setObject(NSArray::arrayWithObjects({screen_}), "team");
  values->setObject(screen_->getVariableWithName("name"), "who");
  VXAPICall::createAndImmediateStart(call, screen_, values);
  settle();
  ASSERT_EQ(server_.received().size(), 1u);
  // The screen's variables and their values as the fixture application holds them; the same object
  // is expected alone for owner and inside the list for team.
  const std::string screenJSON = R"({"count":1,"name":"before","query":"ada"})";
  EXPECT_EQ(server_.received()[0].body,
            R"({"owner":)" + screenJSON + R"(,"team":[)" + screenJSON + R"(],"who":"before"})");
}

TEST_F(RESTCalls, ACallRefusedBeforeSendingEndsAsAFailedExchangeForTheApp) {
  // ScopedLog sends logged errors to this log while the test runs; errors.back() is the latest
  // one.
  auto errors = std::make_shared<ErrorLog>();
  ScopedLog log(errors);
  // The screen's function that takes failures without an HTTP answer ("xxx").
  Ref<VXVariable> outcome = screen_->getVariableWithName("name");
  // A function with no arguments named "failed", added to the screen, so the response below, which
  // names "failed", finds it on the delegate.
  auto failed = VXFunction::functionWithClass(VXViewController::staticClass(), "failed", VXFunction::Arguments{});
  failed->addInvocation(VXMethodInvocation::methodInvocationWithObjectAndArgument(
      outcome, VXMethod::methodWithMethodUniqueIdentifier("VXVariable|setValue:"),
      NSString::stringWithUTF8String("failed")));
  screen_->addFunction(failed);

  // A null value leaves the dictionary empty, so the parameter has no value at all; this is how
  // the first case leaves "id" unfilled.
  auto values = [](const char* name, id value) {
    auto dictionary = NSMutableDictionary::dictionary();
    if (value) dictionary->setObject(value, name);
    return dictionary;
  };
  struct Case {
    std::string server;
    const char* path;
    const char* method;
    std::vector<Param> parameters;
    Ref<NSDictionary> values;
    const char* reason;
  };
  // Five refusals: an unfilled path parameter, a URL that does not parse, a header value with a
  // line break, a NaN (which JSON cannot express) in a JSON body, and text given for an image
  // parameter.
  const Case cases[] = {
      {server_.url("/api"),
       "items/{id}",
       "GET",
       {{"id", A::notNullNSStringClass(), Location::path}},
       values("id", nullptr),
       "its path parameter \"id\" has no text or number value"},
      // A relative server address with a path whose first segment reads as a scheme.
      {"?q", "1:x", "GET", {}, values("", nullptr), "its URL does not parse once its path parameters are filled in"},
      {server_.url("/api"),
       "items",
       "GET",
       {{"X-Evil", A::notNullNSStringClass(), Location::header}},
       values("X-Evil", NSString::stringWithUTF8String("a\r\nSet-Cookie: b=c")),
       "its header \"X-Evil\" holds a line break or is not a header name"},
      {server_.url("/api"),
       "items",
       "POST",
       {{"ratio", A::notNullNSNumberClass(), Location::body}},
       values("ratio", NSNumber::numberWithDouble(std::nan(""))),
       "its body cannot be written as JSON"},
      // An upload whose image parameter holds something else than a picture.
      {server_.url("/api"),
       "upload",
       "POST",
       {{"photo", A::notNullClassMethodArgument(UIImage::staticClass()), Location::body}},
       values("photo", NSString::stringWithUTF8String("not a picture")),
       "its image parameter \"photo\" holds no image with a PNG form"},
  };
  // Each refusal is checked twice, once through a delegate and once through a data request; both
  // must end the same way and log the same message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The request is built here rather than with request() because the second case uses a raw
    // server address that is not a loopback URL.
    auto apiRequest = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl(c.server));
    apiRequest->setPath(c.path);
    apiRequest->setHttpMethod(c.method);
    for (const Param& p : c.parameters)
      apiRequest->setParameter(VXAPIRequestParameter::parameterWithName(p.name, p.type, p.location, false));
    // The only declared response is "xxx" with the function "failed". In a data request, the
    // response matching it by display name gets the same function as its action.
    auto anyOutcome = VXAPIResponse::responseWithStatusCode("xxx", "failed");
    apiRequest->setResponse(anyOutcome);
    apiRequest->save();
    // The expected log line: a fixed prefix, the request's unique id, then the case's reason.
    const std::string told = "The REST request " + apiRequest->uniqueId() + " is not sent: " + c.reason;

    // Started by a user function: the delegate's function of the response
    // that takes failures runs, later, as for a failed exchange; there is
    // nothing to retry.
    outcome->setValue(NSString::stringWithUTF8String("before"));
    VXAPICall::createAndImmediateStart(apiRequest, screen_, c.values);
    EXPECT_EQ(outcome->value()->description(), "before");  // never within the call
    settle();
    // Advancing past the 100 ms alert delay proves that no retry alert comes; a refused call has
    // nothing to retry.
    showAlerts();
    EXPECT_EQ(outcome->value()->description(), "failed");
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(errors->errors.back(), told);

    // Started by a screen's data request: its response's actions run, its
    // overlay goes and the call ends.
    auto dataRequest = HandleDataRequestHelper::VXAPIDataRequest::requestWithAPIRequest(apiRequest, screen_);
    for (const auto& response : dataRequest->responses())
      if (response->displayName() == HandleDataRequestHelperResponse::displayNameForAPIResponse(*anyOutcome))
        response->setEventActions({EventActionFunctionInvocation::actionWithVxFunction(failed)});
    outcome->setValue(NSString::stringWithUTF8String("before"));
    // This qualified call runs DataRequest's own startRequest and skips any override, so the
    // overlay goes up without a call starting. The test then starts the call itself with the
    // case's values.
    dataRequest->HandleDataRequestHelper::DataRequest::startRequest();
    EXPECT_EQ(ProgressOverlay::count(*screen_->viewController()->view()), 1u);
    VXAPICall::createAndImmediateStartForHandleDataRequestHelper(apiRequest, dataRequest, c.values);
    // The data request holds the call while it runs, even though the call has already been
    // refused.
    EXPECT_TRUE(dataRequest->currentApiCall());
    settle();
    showAlerts();
    EXPECT_EQ(outcome->value()->description(), "failed");
    // On the refused outcome the overlay is removed and the data request lets go of its call.
    EXPECT_EQ(ProgressOverlay::count(*screen_->viewController()->view()), 0u);
    EXPECT_FALSE(dataRequest->currentApiCall());
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(errors->errors.back(), told);
  }
  // Across all ten refused starts, nothing reached the server.
  EXPECT_TRUE(server_.received().empty());

  // A stopped application sends nothing and hears nothing back.
  auto apiRequest = request("/api", "items", "GET", {});
  auto dataRequest = HandleDataRequestHelper::VXAPIDataRequest::requestWithAPIRequest(apiRequest, screen_);
  application_->stopRunning();
  // Started through a data request after stopRunning: nothing is sent, the call is released, and
  // the refusal is logged with its own reason.
  VXAPICall::createAndImmediateStartForHandleDataRequestHelper(apiRequest, dataRequest, parseJSON("{}"));
  settle();
  EXPECT_TRUE(server_.received().empty());
  EXPECT_FALSE(dataRequest->currentApiCall());
  EXPECT_EQ(errors->errors.back(),
            "The REST request " + apiRequest->uniqueId() + " is not sent: the application is not running");
}

TEST_F(RESTCalls, AnImageParameterMakesAMultipartUploadOfPNGAndTextParts) {
  // A 3×2 image; its width is read back from the decoded upload.
  auto image = UIImage::imageWithSize(CGSizeMake(3, 2), UIColor::redColor());
  // Three body parameters go as multipart parts because one of them is an image; the query
  // parameter still goes in the URL.
  auto call = request("/api", "upload", "POST",
                      {{"photo", A::notNullClassMethodArgument(UIImage::staticClass()), Location::body},
                       {"caption", A::notNullNSStringClass(), Location::body},
                       {"size", A::notNullClassMethodArgument(NSNumber::staticClass()), Location::body},
                       {"q", A::notNullNSStringClass(), Location::query}});
  // With a 1 ms timeout the upload still arrives, so the request's own timeout must not apply to
  // uploads.
  call->setTimeoutInterval(0.001);  // uploads keep their own wait
  auto values = NSMutableDictionary::dictionary();
  values->setObject(image, "photo");
  values->setObject(NSString::stringWithUTF8String("a cat"), "caption");
  values->setObject(NSNumber::numberWithInt(3), "size");
  values->setObject(NSString::stringWithUTF8String("v"), "q");
  VXAPICall::createAndImmediateStart(call, screen_, values);
  settle();
  auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  // The query parameter stays in the target; only body parameters become parts.
  EXPECT_EQ(received[0].target, "/api/upload?q=v");
  const auto& files = received[0].files;
  // files maps each part's name to its content; every body parameter is expected as exactly one
  // part.
  ASSERT_EQ(files.count("photo"), 1u);
  const auto& photo = files.find("photo")->second;
  // The image part is named and filed under the parameter's name and labelled image/png; decoding
  // its bytes back to width 3 shows the PNG holds the picture.
  EXPECT_EQ(photo.filename, "photo");
  EXPECT_EQ(photo.content_type, "image/png");
  auto decoded = UIImage::imageWithData(NSData::dataWithBytes(photo.content));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size().width, 3);
  ASSERT_EQ(files.count("caption"), 1u);
  EXPECT_EQ(files.find("caption")->second.content, "a cat");
  // Text and number parts carry no file name, and the number goes as its decimal text "3".
  EXPECT_EQ(files.find("caption")->second.filename, "");
  ASSERT_EQ(files.count("size"), 1u);
  EXPECT_EQ(files.find("size")->second.content, "3");
}

// ---------------------------------------------------------------------------
// Outcomes

TEST_F(RESTCalls, AUserFunctionsCallHandsTheMatchedResponseToTheDelegatesFunction) {
  auto call = request("/api", "hello", "GET", {});
  // The screen's function show(text:) takes the declared response.
  call->setResponse(VXAPIResponse::responseWithStatusCode(
      "200", "show",
      {VXAPIResponseParameter::parameterWithPath(
          "greeting", VXAPIResponseParameter::ObjectType::of(VXAPIResponseParameter::ObjectType::Kind::string), false,
          "text")}));
  call->save();
  // Reads the text of the label VXLabel_SHOWN by sending "view" and then "text" through the
  // runtime; the screen's show function is expected to put the greeting there.
  auto shown = [&] {
    id label = screen_->objectUniqueIdIndexer()->actualObject("VXLabel_SHOWN");
    return objc::send<id>(objc::send<id>(label, "view"), "text")->description();
  };
  // The four described methods, in order, for the interpreter.
  std::vector<std::string> selectors;
  // Each entry is a selector and its argument count. The list must hold exactly these four, in
  // this order.
  for (const auto& method : AvailableMethodsProtocol::availableMethods(VXAPICall::staticClass()))
    selectors.push_back(method->selector() + "/" + std::to_string(method->methodArgumentsArray().size()));
  EXPECT_EQ(selectors,
            (std::vector<std::string>{"classInitWithRequest:/1",
                                      "createAndImmediateStartWithRequest:withDelegate:andParameterValuesDict:/3",
                                      "startRequestWithDelegate:/1", "isConnectedToInternet/0"}));

  // Through the runtime, as a user function sends it.
  const id callClass = VXAPICall::staticClass()->self();
  // An empty values dictionary is enough, because the hello request has no parameters.
  objc::send<void>(callClass, "createAndImmediateStartWithRequest:withDelegate:andParameterValuesDict:", call, screen_,
                   parseJSON("{}"));
  settle();
  EXPECT_EQ(shown(), "hello");

  // An outcome no declared response takes does nothing.
  id other = objc::send<id>(callClass, "classInitWithRequest:", request("/api", "none", "GET", {}));
  objc::send<void>(other, "startRequestWithDelegate:", screen_);
  settle();
  EXPECT_EQ(shown(), "hello");
  EXPECT_EQ(server_.received().size(), 2u);
}

TEST_F(RESTCalls, ADataRequestsCallFillsItsResponseOrAlertsAnUnmatchedStatus) {
  // The screen's first data request helper; its data request is expected to be a REST one, and its
  // API request is redirected below.
  auto holderRequest =
      cast<HandleDataRequestHelper::VXAPIDataRequest>(screen_->handleDataRequestHelpersArray()->at(0)->dataRequest());
  auto search = holderRequest->apiRequest();
  // The request's own server is replaced by one on the loopback server, under /dr.
  search->setServer(VXAPIServer::serverWithUrl(server_.url("/dr")));
  holderRequest->apiRequest()->deleteParameter(*search->parametersArray().back());  // the path parameter "id"
  // Recorded in the test, since SetUp records only /api and /broken; the body carries the user
  // object that the fixture's response reads.
  server_.record("/dr/search", R"({"user": {"name": "Lin", "count": 5, "display": "d"}})");
  // The call starts at once: the data request holds it before any settling.
  holderRequest->startRequest();
  EXPECT_TRUE(holderRequest->currentApiCall());
  settle();
  // The fixture's response for this request is expected to put the user's name into the screen's
  // "name" variable.
  EXPECT_EQ(screen_->getVariableWithName("name")->value()->description(), "Lin");
  EXPECT_FALSE(holderRequest->currentApiCall());
  auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  // The bound values: the variable, the function's text as a header, the
  // label; a GET leaves the body values out.
  EXPECT_EQ(received[0].target, "/dr/search?q=ada&label=from%20label");
  // A header name is looked up as given; "secret" comes from the function bound to the token
  // parameter.
  EXPECT_EQ(received[0].header("token"), "secret");

  // A 500 that no declared response takes.
  auto broken = request("/broken", "", "GET", {});
  // Only a 200 response is declared, so the 500 finds no taker and an "Error" alert with one "OK"
  // button is shown instead, with no Retry.
  broken->setResponse(VXAPIResponse::responseWithStatusCode("200", "Ok"));
  broken->save();
  auto dataRequest = HandleDataRequestHelper::VXAPIDataRequest::requestWithAPIRequest(broken, screen_);
  dataRequest->startRequest();
  settle();
  showAlerts();
  EXPECT_EQ(alerts(), std::vector<std::string>{R"(Error|Status code: 500|["OK"])"});
  EXPECT_EQ(ProgressOverlay::count(*screen_->viewController()->view()), 0u);
}

// ---------------------------------------------------------------------------
// Retry alerts

TEST_F(RESTCalls, OfflineAttemptsAskToRetryAfterTwoSecondsUntilTheUserGivesUp) {
  auto call = request("/api", "ping", "GET", {});
  // Two responses are declared: "offline" receives the failure once the user gives up, and "200"
  // receives the answer once the retry gets through.
  call->setResponse(VXAPIResponse::responseWithStatusCode("offline", "Offline"));
  call->setResponse(VXAPIResponse::responseWithStatusCode("200", "Ok"));
  call->save();
  auto dataRequest = HandleDataRequestHelper::VXAPIDataRequest::requestWithAPIRequest(call, screen_);
  // The offline alert offers Retry and OK, in that order.
  const std::string alert =
      R"(No Internet connection|Please check your Internet connection and try again.|["Retry","OK"])";
  // isConnectedToInternet follows NetworkReachability, which the test turns off and on.
  EXPECT_TRUE(VXAPICall::isConnectedToInternet());
  NetworkReachability::setReachable(false);
  EXPECT_FALSE(VXAPICall::isConnectedToInternet());
  // While offline nothing is sent; the alert comes only after the 100 ms delay.
  dataRequest->startRequest();
  settle();
  EXPECT_TRUE(alerts().empty());  // 100 ms later
  showAlerts();
  EXPECT_EQ(alerts(), std::vector<std::string>{alert});

  // Retry waits 2 s: at 1.9 s nothing has happened, and at 2.1 s the attempt has run, found the
  // device still offline, and 100 ms later asks again.
  answerAlert("Retry");
  clock_->advance(1.9);
  settle();
  EXPECT_TRUE(alerts().empty());  // the retry waits 2 s
  clock_->advance(0.2);
  settle();
  showAlerts();
  EXPECT_EQ(alerts(), std::vector<std::string>{alert});  // still offline

  // Once reachable, the retry after 2 s sends the request: one request reaches the server, the
  // call ends and the overlay goes, without any further alert.
  NetworkReachability::setReachable(true);
  answerAlert("Retry");
  clock_->advance(2.0);
  settle();
  EXPECT_EQ(server_.received().size(), 1u);
  EXPECT_FALSE(dataRequest->currentApiCall());
  EXPECT_EQ(ProgressOverlay::count(*screen_->viewController()->view()), 0u);

  // "OK" lets the failure through to the "offline" response.
  NetworkReachability::setReachable(false);
  // Offline again, a new start asks again; OK ends the call without sending, so the server still
  // has received only one request.
  dataRequest->startRequest();
  settle();
  showAlerts();
  answerAlert("OK");
  EXPECT_FALSE(dataRequest->currentApiCall());
  EXPECT_EQ(ProgressOverlay::count(*screen_->viewController()->view()), 0u);
  EXPECT_EQ(server_.received().size(), 1u);
}

TEST_F(RESTCalls, TimeoutsAndOtherFailuresHaveTheirOwnAlertsAndOnlyScreensAsk) {
  // An empty server path uses the loopback server's root, where no route is recorded for /slow;
  // the test expects its 0.2 s timeout to end in the slow-connection alert.
  auto slow = request("", "slow", "GET", {});
  slow->setTimeoutInterval(0.2);
  // A null values dictionary is accepted for a request without parameters.
  VXAPICall::createAndImmediateStart(slow, screen_, nullptr);
  settle();
  showAlerts();
  EXPECT_EQ(alerts(),
            std::vector<std::string>{
                R"(Slow Internet connection|Please check your Internet connection and try again.|["Retry","OK"])"});
  answerAlert("OK");

  // Nothing listens on the port of a stopped server.
  std::string closed;
  {
    // The server lives only inside this block; its URL is kept while its port closes when the
    // block ends.
    LoopbackServer gone;
    closed = gone.url("");
  }
  auto unreachable = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl(closed));
  VXAPICall::createAndImmediateStart(unreachable, screen_, nullptr);
  settle();
  showAlerts();
  ASSERT_EQ(alerts().size(), 1u);
  // Only the title prefix and a part of the message are checked. "onnect" matches both "connect"
  // and "Connect", whatever the system's wording.
  EXPECT_TRUE(alerts()[0].starts_with("An error has occured|")) << alerts()[0];
  EXPECT_NE(alerts()[0].find("onnect"), std::string::npos) << alerts()[0];
  answerAlert("OK");

  // An upload is never retried.
  unreachable->setParameter(VXAPIRequestParameter::parameterWithName(
      "photo", A::notNullClassMethodArgument(UIImage::staticClass()), Location::body, false));
  auto values = NSMutableDictionary::dictionary();
  values->setObject(UIImage::imageWithSize(CGSizeMake(1, 1), UIColor::redColor()), "photo");
  VXAPICall::createAndImmediateStart(unreachable, screen_, values);
  settle();
  showAlerts();
  EXPECT_TRUE(alerts().empty());

  // A delegate that is not a screen is never asked.
  NetworkReachability::setReachable(false);
  // A bare model as the delegate; even offline, with the slow request, no alert appears.
  // Reachability is left off here, and TearDown turns it back on.
  auto model = std::make_shared<VXModel>();
  model->init();
  VXAPICall::createAndImmediateStart(slow, model, nullptr);
  settle();
  showAlerts();
  EXPECT_TRUE(alerts().empty());
}

}  // namespace

}  // namespace RESTCallTests
