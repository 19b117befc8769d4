// Data requests of a screen: the holder's archive, the values the request
// parameters read from their sources, and an outcome applied to a running
// screen (values written, functions run, views updated, event actions
// fired, the "Error" alert and the progress overlay), on the manual clock.
#include <gtest/gtest.h>

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/Host/HostDump.h"
#include "Platform/UIKit/ProgressOverlay.h"
#include "Platform/UIKit/UIViewController.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/VXViews/VXView/VXViewUpdateFromVXVariableProtocol.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "tests/VXFCore/SegueSupport.h"

namespace DataRequestsTests {

namespace {

using Binding = BindableValuePlaceholderEnum;
using DataRequest = HandleDataRequestHelper::DataRequest;

// Renders a value as comparable text: a null object gives "(none)", numbers and strings give their
// description unquoted, and anything else gives its JSON or "(not JSON)" when serialization fails.
// For example, the number 42 yields "42" and an array yields "[1,3]".
std::string jsonOf(const id& object) {
  if (!object) return "(none)";
  if (cast<NSNumber>(object) || cast<NSString>(object)) return object->description();
  return NSJSONSerialization::dataWithJSONObject(object).value_or("(not JSON)");
}

// Parses JSON text into a dictionary; the tests use it for the values an outcome hands to a
// response.
Ref<NSDictionary> valuesOf(std::string_view json) { return parseJSON(std::string(json)); }

// A view that takes values from variables and keeps the last one.
class DRTProbeView : public VXView {
  VX_OBJECT(DRTProbeView, VXView)
 public:
  // The last value passed to updateUsingValue:, so a test can see what the view was given.
  id shown;
  // Set on the first update and never reset, so it tells whether any update reached the view at
  // all.
  bool updated = false;
};

void registerProbeView() {
  // The static initializer runs the lambda once per process, so the methods are added to the class
  // only once however many tests call SetUp.
  static const bool done = [] {
    ObjCClass* probe = DRTProbeView::staticClass();
    VXViewUpdateFromVXVariableProtocol::adopt(probe);
    probe->addInstanceMethod(
        "updateUsingValue:", +[](DRTProbeView* self, id value) {
          self->shown = value;
          self->updated = true;
        });
    probe->addInstanceMethod(
        "isSupportingUpdateValueFromClass:isArray:", +[](DRTProbeView*, id, bool) { return true; });
    return true;
  }();
  (void)done;
}

// A request kind whose run ends, half a second after it starts, with the
// outcome it was given; it serves the lists of the request it stands in for.
class DRTFakeRequest : public DataRequest {
  VX_OBJECT(DRTFakeRequest, DataRequest)
 public:
  static Ref<DRTFakeRequest> standingInFor(const DataRequest& request) {
    // Builds the fake from the original's type, parameter list, response list, extra info and
    // parent screen, then copies its spinner flag, so the outcome is handled as the original would
    // handle it.
    auto fake = std::make_shared<DRTFakeRequest>();
    fake->initWithType(request.type(), true, request.requestParameters(), request.responses(), request.extraInfoDict(),
                       request.parentVc());
    fake->setAutoShowInProgressSpinner(request.autoShowInProgressSpinner());
    return fake;
  }
  void startRequest() override {
    // The base start runs first, so overlays and parameter handling happen as for a real request
    // before the delayed outcome is queued.
    DataRequest::startRequest();
    // A weak reference lets a fake released before the timer fires end nothing; the outcome is
    // read when the timer fires, not when the request starts.
    WeakRef<DRTFakeRequest> weak = selfRef();
    // On the manual clock this fires only after the tests advance time by at least 0.5 and drain
    // the main loop; 0.4 alone leaves the outcome pending.
    DispatchQueue::main().asyncAfter(0.5, [weak] {
      if (auto self = weak.lock()) self->handleFinishedResponse(self->outcomeName, self->outcomeValues);
    });
  }
  // Read when the timer fires, so a test can change the outcome between two runs of the same fake.
  std::string outcomeName;
  Ref<NSDictionary> outcomeValues;
};

class DataRequests : public RunningApplicationTest {
 protected:
  void SetUp() override {
    // The probe class must be registered before the application is loaded from the fixture.
    registerProbeView();
    useApplication(fixtureJSON("datarequests/app.json"));
  }

  /// Runs the application; its launch screen shows the data requests.
  Ref<VXViewController> runScreen() {
    // The window is kept in window_ because the overlay and alert helpers snapshot it.
    window_ = loadInNewWindow();
    auto screen = screenOf(window_->rootViewController());
    EXPECT_TRUE(screen);
    return screen;
  }
  Ref<VXViewController> archivedScreen() {
    // The archived screen comes straight from the indexer and is not running, so the tests can
    // inspect holders and their archives without starting any request.
    return cast<VXViewController>(
        application_->archivedViewControllersIndexer()->getViewController("VXViewController_DR"));
  }
  static Ref<HandleDataRequestHelper> holder(const Ref<VXViewController>& screen, size_t index = 0) {
    // Index 0 is the holder of the search request and index 1 the holder used as onLoad in the
    // tests; no bounds check is made here.
    return screen->handleDataRequestHelpersArray()->at(index);
  }
  static id variableValue(const Ref<VXViewController>& screen, const char* name) {
    return screen->getVariableWithName(name)->value();
  }
  static std::string labelText(const Ref<VXViewController>& screen, const char* uniqueId) {
    // The label is found by unique id, and its text is fetched by sending "view" and then "text"
    // through the runtime, then rendered by jsonOf.
    id label = screen->objectUniqueIdIndexer()->actualObject(uniqueId);
    return jsonOf(objc::send<id>(objc::send<id>(label, "view"), "text"));
  }
  /// The overlays over the screen's view, as the host's dump shows them.
  size_t overlaysInDump(const Ref<VXViewController>& screen) const {
    size_t count = 0;
    // Recursively walks the dumped view tree and sums each "progressOverlay" count, so overlays
    // nested anywhere below the root are counted.
    std::function<void(const NSDictionary&)> walk = [&](const NSDictionary& view) {
      if (auto overlays = cast<NSNumber>(view.objectForKey("progressOverlay"))) count += overlays->integerValue();
      if (auto subviews = cast<NSArray>(view.objectForKey("subviews")))
        for (const id& subview : *subviews) walk(static_cast<const NSDictionary&>(*subview));
    };
    const Ref<NSDictionary> dump = HostDump::snapshot(window_);
    walk(*cast<NSDictionary>(dump->objectForKey("views")));
    // Cross-checks the dump against the live count on the screen's view, so the host's report and
    // the view hierarchy must agree.
    EXPECT_EQ(count, ProgressOverlay::count(*screen->viewController()->view()));
    return count;
  }
  /// "title|message|actions" of each alert the host's dump shows.
  std::vector<std::string> alertsInDump() const {
    std::vector<std::string> alerts;
    const Ref<NSDictionary> dump = HostDump::snapshot(window_);
    // Each dumped alert becomes "title|message|actions"; for example an alert titled Error with
    // message Nope and one OK button gives Error|Nope|["OK"].
    for (const id& alert : *cast<NSArray>(dump->objectForKey("alerts"))) {
      auto entry = cast<NSDictionary>(alert);
      alerts.push_back(jsonOf(entry->objectForKey("title")) + "|" + jsonOf(entry->objectForKey("message")) + "|" +
                       jsonOf(entry->objectForKey("actions")));
    }
    return alerts;
  }

  // clock_ is declared before mainLoop_ so it is built first; the loop takes the clock, and
  // delayed work runs only when a test advances it.
  std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
  ManualMainLoop mainLoop_{clock_};
  Ref<UIWindow> window_;
};

// ---------------------------------------------------------------------------
// The holder's archive

TEST_F(DataRequests, TheHolderBuildsTheRESTKindAndWritesItsBindingsBack) {
  // The archived screen is used, so nothing is started and the holder reads only its archive.
  auto screen = archivedScreen();
  auto search = holder(screen);
  auto request = cast<HandleDataRequestHelper::VXAPIDataRequest>(search->dataRequest());
  ASSERT_TRUE(request);
  EXPECT_TRUE(request->autoShowInProgressSpinner());
  std::vector<std::string> names;
  for (const auto& parameter : request->requestParameters()) names.push_back(parameter->displayName());
  // Six parameters are listed even though only five are bound; "id" appears here but is left out
  // of the written archive below.
  EXPECT_EQ(names, (std::vector<std::string>{"Fixed", "id", "label", "list", "q", "token"}));
  names.clear();
  std::vector<bool> successes;
  for (const auto& response : request->responses()) {
    names.push_back(response->displayName());
    successes.push_back(response->isSuccess());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Found - 200", "Missing - 404", "Failed - 4xx", "Other - xxx"}));
  // Only the first of the four responses counts as a success.
  EXPECT_EQ(successes, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(request->responses()[0]->eventActions().size(), 1u);

  // Only what is bound comes back; the stray binding goes.
  Ref<NSMutableDictionary> written = search->jsonDictionary();
  const Ref<NSDictionary> app = fixtureJSON("datarequests/app.json");
  auto screens = cast<NSDictionary>(app->objectForKey("archivedViewControllersIndexer"));
  auto archived = cast<NSDictionary>(cast<NSArray>(cast<NSDictionary>(screens->objectForKey("VXViewController_DR"))
                                                       ->objectForKey("handleDataRequestHelpersArray"))
                                         ->objectAtIndex(0));
  auto bindings = cast<NSDictionary>(written->objectForKey("requestParameters"));
  // "id" is unbound, so it is missing from the written bindings.
  EXPECT_EQ(jsonOf(bindings->allKeys()), R"(["Fixed","label","list","q","token"])");
  // Only "Found - 200" has anything bound, so it is the only response key written.
  EXPECT_EQ(jsonOf(cast<NSDictionary>(written->objectForKey("responses"))->allKeys()), R"(["Found - 200"])");
  for (const char* key : {"type", "extraInfoDict", "autoShowInProgressSpinner", "autoStartRequestWhenViewDidLoad",
                          "uniqueId", "displayName", "class"})
    EXPECT_TRUE(isEqualObjects(written->objectForKey(key), archived->objectForKey(key))) << key;
  EXPECT_TRUE(isEqualObjects(written->objectForKey("responses"), archived->objectForKey("responses")));
  // Read back, it writes the same again.
  EXPECT_EQ(jsonOf(HandleDataRequestHelper::helperWithJSONDictionary(written, screen)->jsonDictionary()),
            jsonOf(written));

  // A holder without bindings writes neither key; one required parameter
  // is unbound until it is bound.
  auto onLoad = holder(screen, 1);
  // With nothing bound, both keys are absent rather than written as empty dictionaries.
  EXPECT_FALSE(onLoad->jsonDictionary()->objectForKey("requestParameters"));
  EXPECT_FALSE(onLoad->jsonDictionary()->objectForKey("responses"));
  EXPECT_FALSE(search->isFullyImplemented());
  // Index 1 is "id", the required parameter; binding it to the static 5 is what makes the holder
  // fully implemented.
  search->dataRequest()->requestParameters()[1]->bindWithBindableValuePlaceholder(
      Binding(Binding::StaticValue{NSNumber::numberWithInteger(5)}));
  EXPECT_TRUE(search->isFullyImplemented());
}

TEST_F(DataRequests, HoldersThatCannotMakeTheirKindKeepTheirArchive) {
  auto screen = archivedScreen();
  // Every error logged while the scoped log is alive goes to this log; it is cleared before each
  // case.
  auto errors = std::make_shared<ErrorLog>();
  ScopedLog log(errors);
  struct Case {
    const char* json;
    bool logged;
  };
  // H1 has no type and H2 an unknown one, and neither logs; the REST kind with a missing or absent
  // request id, and the "vxBackend" kind, each log an error.
  const Case cases[] = {
      {R"({"uniqueId": "H1", "autoStartRequestWhenViewDidLoad": true})", false},
      {R"({"uniqueId": "H2", "type": "graphql", "autoStartRequestWhenViewDidLoad": false, "extra": [1]})", false},
      {R"({"uniqueId": "H3", "type": "api", "extraInfoDict": {"apiRequestUniqueId": "VXAPIRequest_GONE"},
           "requestParameters": {"q": {"staticValue": 1}}, "autoStartRequestWhenViewDidLoad": false})",
       true},
      {R"({"uniqueId": "H4", "type": "api", "autoStartRequestWhenViewDidLoad": false})", true},
      {R"({"uniqueId": "H5", "type": "vxBackend", "editableAndLocalGroup": {"a": 1}, "autoStartRequestWhenViewDidLoad": 1})",
       true},
  };
  for (const Case& c : cases) {
    errors->errors.clear();
    auto helper = HandleDataRequestHelper::helperWithJSONDictionary(parseJSON(c.json), screen);
    EXPECT_FALSE(helper->dataRequest()) << c.json;
    EXPECT_FALSE(helper->isFullyImplemented());
    // Starting a holder that has no request does nothing and must not throw.
    helper->startRequest();  // nothing to start
    // Written back as read, with the class of a holder.
    auto expected = std::make_shared<NSMutableDictionary>(parseJSON(c.json)->entries());
    expected->setObject(NSString::stringWithUTF8String("HandleDataRequestHelper"), "class");
    EXPECT_EQ(jsonOf(helper->jsonDictionary()), jsonOf(expected)) << c.json;
    EXPECT_EQ(!errors->errors.empty(), c.logged) << c.json;
  }
  // The REST kind without the "autoShowInProgressSpinner" key shows no overlay.
  auto quiet = HandleDataRequestHelper::helperWithJSONDictionary(
      parseJSON(R"({"uniqueId": "H6", "type": "api", "extraInfoDict": {"apiRequestUniqueId": "VXAPIRequest_SEARCH"},
                    "autoStartRequestWhenViewDidLoad": false})"),
      screen);
  ASSERT_TRUE(quiet->dataRequest());
  // The flag defaults to false when the archive omits it.
  EXPECT_FALSE(quiet->dataRequest()->autoShowInProgressSpinner());
  EXPECT_EQ(brokenInvariantMessage(
                [&] { std::make_shared<HandleDataRequestHelper>()->initWithJSONDictionary(parseJSON("{}")); }),
            "init(jsonDictionary:) has not been implemented");
  auto orphan = std::make_shared<HandleDataRequestHelper>()->initWithParentVc(nullptr);
  EXPECT_EQ(brokenInvariantMessage([&] {
              // Setting a REST request on a holder with no parent screen breaks an invariant.
              orphan->setVXAPIRequest(cast<VXAPIRequest>(
                  application_->archivedRequestsIndexer()->getRequestWithUniqueId("VXAPIRequest_SEARCH")));
            }),
            "Cannot set apiRequest without parentVC");
}

TEST_F(DataRequests, AResponseObjectWithoutItsParametersKeyBindsByName) {
  auto response = holder(archivedScreen())->dataRequest()->responses()[2];  // "Failed - 4xx"
  // The dictionary has no "responseParameters" key, so the whole dictionary is read as parameter
  // bindings keyed by name, as the written form shows.
  response->updateWithJSONDictionary(*parseJSON(R"({"error": {"modelVariablePath": "VXVariable_NAME"}})"));
  EXPECT_EQ(jsonOf(response->jsonDictionary()),
            R"({"responseParameters":{"error":{"modelVariablePath":"VXVariable_NAME"}}})");
  auto found = holder(archivedScreen())->dataRequest()->responses()[0];
  // An update without "eventActions" keeps the one action the response already had.
  found->updateWithJSONDictionary(*parseJSON(R"({"responseParameters": {}})"));  // no "eventActions": kept
  EXPECT_EQ(found->eventActions().size(), 1u);
}

// ---------------------------------------------------------------------------
// Sources of request parameters

TEST_F(DataRequests, RequestParametersReadTheirSourcesWhenAsked) {
  auto screen = runScreen();
  auto request = cast<HandleDataRequestHelper::VXAPIDataRequest>(holder(screen)->dataRequest());
  // The values are read from each bound source when this is called, not stored when the binding
  // was made.
  Ref<NSMutableDictionary> values = request->parameterValues();
  // The list leaves out the element whose variable does not exist; the
  // unbound "id" is left out.
  EXPECT_EQ(jsonOf(values),
            R"({"Fixed":7,"label":"from label","list":{"updateType":1,"values":[1,3]},"q":"ada","token":"secret"})");
  screen->getVariableWithName("query")->setValue(NSString::stringWithUTF8String("grace"));
  // Changing the variable is seen at once by the next read.
  EXPECT_EQ(jsonOf(request->parameterValues()->objectForKey("q")), "grace");

  // Bindings a request cannot read from give nothing, with a log line.
  auto errors = std::make_shared<ErrorLog>();
  ScopedLog log(errors);
  auto parameter = HandleDataRequestHelper::RequestParameter::parameterWithDisplayName(
      "p", std::nullopt, SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false), false);
  // A response parameter binding and a current user backend binding are sources a request cannot
  // read, so each gives null and logs once, for two lines in total.
  for (const Binding& binding :
       {Binding(Binding::ResponseParameter{"x", std::nullopt}), Binding(Binding::CurrentUserBackend{"a"})}) {
    parameter->bindWithBindableValuePlaceholder(binding);
    EXPECT_FALSE(parameter->getCurrentValue(screen));
  }
  EXPECT_EQ(errors->errors.size(), 2u);
  parameter->bindWithBindableValuePlaceholder(Binding(Binding::VxView{"VXLabel_GONE"}));
  // A view binding to a missing unique id also gives null; its logging is not checked.
  EXPECT_FALSE(parameter->getCurrentValue(screen));
}

// ---------------------------------------------------------------------------
// Applying an outcome

TEST_F(DataRequests, AnOutcomeWritesVariablesRunsFunctionsUpdatesViewsThenFiresItsActions) {
  auto screen = runScreen();
  auto search = holder(screen);
  auto fake = DRTFakeRequest::standingInFor(*search->dataRequest());
  // One more value, shown by a view that takes values from variables.
  auto probe = std::make_shared<DRTProbeView>();
  probe->initWithView(UIView::viewWithFrame(CGRectMake(0, 0, 10, 10)));
  probe->setStoredUniqueId("DRTProbeView_TARGET");
  // Registering the probe under its unique id is what lets a VxView binding find it.
  screen->objectUniqueIdIndexer()->setObject(probe);
  auto found = fake->responses()[0];
  auto errorParameter = fake->responses()[2]->responseParameters()[0];  // a String parameter
  // Routes the error text of the "Failed - 4xx" response to the probe view instead of a variable.
  errorParameter->bindWithBindableValuePlaceholder(Binding(Binding::VxView{"DRTProbeView_TARGET"}));
  search->setDataRequest(fake);

  fake->outcomeName = "Found - 200";
  fake->outcomeValues = valuesOf(R"({"name": "Ada", "count": 42, "display": "shown", "unused": true})");
  search->startRequest();
  // Each start shows its own overlay, so two overlapping runs give two; when both finish at 0.5
  // the count drops to zero.
  search->startRequest();  // runs overlap: each shows an overlay and hides one
  EXPECT_EQ(overlaysInDump(screen), 2u);
  clock_->advance(0.4);
  RunLoop::main().runUntilIdle();
  // At 0.4 seconds the outcome has not fired, so the variable still holds its value from the
  // fixture.
  EXPECT_EQ(jsonOf(variableValue(screen, "name")), "before");
  clock_->advance(0.1);
  RunLoop::main().runUntilIdle();
  EXPECT_EQ(overlaysInDump(screen), 0u);
  EXPECT_EQ(jsonOf(variableValue(screen, "name")), "Ada");
  EXPECT_EQ(jsonOf(variableValue(screen, "count")), "42");
  // The bound function showed "shown"; the event action, firing after it
  // with the whole values, showed the name.
  EXPECT_EQ(labelText(screen, "VXLabel_SHOWN"), "Ada");

  // A value missing from the outcome clears its variable; the view takes
  // the value of the failed response through a variable.
  fake->outcomeName = "Failed - 4xx";
  fake->outcomeValues = valuesOf(R"({"error": "Nope"})");
  search->startRequest();
  clock_->advance(1);
  RunLoop::main().runUntilIdle();
  EXPECT_TRUE(probe->updated);
  EXPECT_EQ(jsonOf(probe->shown), "Nope");
  // The failure's text was consumed by a binding, so no Error alert is raised.
  EXPECT_TRUE(alertsInDump().empty());  // a bound value: no alert
  fake->outcomeName = "Found - 200";
  fake->outcomeValues = valuesOf(R"({"count": 1})");
  search->startRequest();
  clock_->advance(1);
  RunLoop::main().runUntilIdle();
  // "name" is absent from this outcome, so its variable is cleared to null rather than kept as
  // "Ada".
  EXPECT_FALSE(variableValue(screen, "name"));
  EXPECT_EQ(overlaysInDump(screen), 0u);
}

TEST_F(DataRequests, AnOutcomeTakesEveryValueWhateverABoundFunctionDidAndFiresNoActionAfterItsFailure) {
  auto screen = runScreen();
  auto search = holder(screen);
  auto fake = DRTFakeRequest::standingInFor(*search->dataRequest());
  search->setDataRequest(fake);
  // The first value, "name", goes to a function that fails.
  auto failing = VXFunction::functionWithClass(VXViewController::staticClass(), "failing");
  // Invokes NSMutableArray's addObject: on an NSString, which throws NSException when the function
  // runs, as the expectation below shows.
  failing->addInvocation(VXMethodInvocation::methodInvocationWithObject(
      NSString::stringWithUTF8String("abc"), VXMethod::methodWithMethodUniqueIdentifier("NSMutableArray|addObject:"),
      {NSString::stringWithUTF8String("d")}, nullptr));
  application_->archivedFunctionsIndexer()->setFunction(failing);
  auto found = fake->responses()[0];
  ASSERT_EQ(found->responseParameters()[0]->displayName(), "name");
  // The function is bound to "name", the first parameter, so it runs as soon as the outcome is
  // applied.
  found->responseParameters()[0]->bindWithBindableValuePlaceholder(Binding::Function{failing->uniqueId()});

  fake->outcomeName = "Found - 200";
  fake->outcomeValues = valuesOf(R"({"name": "Ada", "count": 42, "display": "shown"})");
  search->startRequest();
  clock_->advance(1);
  // The exception surfaces from the main loop that runs the delayed outcome, and the overlay is
  // still removed.
  EXPECT_THROW(RunLoop::main().runUntilIdle(), NSException);
  EXPECT_EQ(overlaysInDump(screen), 0u);
  // The values after the failing one are taken...
  EXPECT_EQ(jsonOf(variableValue(screen, "count")), "42");
  // ... and the event action, which would show the name, does not fire.
  EXPECT_EQ(labelText(screen, "VXLabel_SHOWN"), "shown");
}

TEST_F(DataRequests, TheErrorAlertShowsOnlyForAnUnhandledFailureWithAnErrorText) {
  auto screen = runScreen();
  struct Case {
    const char* name;
    const char* values;
    bool bindParameter;
    bool addAction;
    bool alert;
  };
  // Only the first case alerts: a failure whose error is text, with the parameter unbound and no
  // event actions. A number, a binding, an action, a success or an unknown response name each
  // prevent it.
  const Case cases[] = {
      {"Failed - 4xx", R"({"error": "Nope"})", false, false, true},
      {"Failed - 4xx", R"({"error": 404})", false, false, false},
      {"Failed - 4xx", R"({"error": "Nope"})", true, false, false},
      {"Failed - 4xx", R"({"error": "Nope"})", false, true, false},
      {"Found - 200", R"({"error": "Nope"})", false, false, false},
      {"Unknown - 1", R"({"error": "Nope"})", false, false, false},
  };
  for (const Case& c : cases) {
    // Fresh responses for each case, bound as the case says.
    auto fake = DRTFakeRequest::standingInFor(
        *HandleDataRequestHelper::helperWithJSONDictionary(holder(archivedScreen())->jsonDictionary(), screen)
             ->dataRequest());
    auto failed = fake->responses()[2];
    // The parameter is unbound first so that only the case flag decides whether it is bound.
    failed->responseParameters()[0]->unbindCurrentValuePlaceholder();
    if (c.bindParameter)
      failed->responseParameters()[0]->bindWithBindableValuePlaceholder(
          Binding(Binding::ModelVariablePath{"VXVariable_NAME"}));
    if (c.addAction) failed->setEventActions(fake->responses()[0]->eventActions());
    fake->outcomeName = c.name;
    fake->outcomeValues = valuesOf(c.values);
    fake->startRequest();
    clock_->advance(0.5);
    RunLoop::main().runUntilIdle();
    // At 0.5 the outcome has run but the alert has not appeared; it shows 0.1 later.
    EXPECT_TRUE(alertsInDump().empty()) << c.values;  // not before 100 ms
    EXPECT_EQ(overlaysInDump(screen), 0u);
    clock_->advance(0.1);
    RunLoop::main().runUntilIdle();
    std::vector<std::string> expected;
    if (c.alert) expected.push_back(R"(Error|Nope|["OK"])");
    EXPECT_EQ(alertsInDump(), expected) << c.name << " " << c.values;
    // The alert is dismissed so that the next case starts with none showing.
    if (auto alert = screen->viewController()->presentedViewController())
      alert->dismissViewControllerAnimated(false, nullptr);
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(DataRequests, RESTOutcomesAreMatchedAndUnhandledStatusesAlert) {
  auto screen = runScreen();
  auto search = cast<HandleDataRequestHelper::VXAPIDataRequest>(holder(screen)->dataRequest());
  // Handling a finished API response directly, without a started run, still writes the 200 body's
  // values to the screen's variables.
  search->handleFinishedAPIDataResponse(*APIDataResponse::responseWith(
      nullptr, 200, NSData::dataWithBytes(R"({"user": {"name": "Lin", "count": 3, "display": "x"}})"), nullptr));
  EXPECT_EQ(jsonOf(variableValue(screen, "name")), "Lin");
  EXPECT_EQ(jsonOf(variableValue(screen, "count")), "3");

  // A request without "xxx": statuses no response takes alert; a failure
  // without a status ends silently.
  auto request = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl("https://h.example"));
  request->setResponse(VXAPIResponse::responseWithStatusCode("200", "Ok"));
  request->save();
  // This request has only a 200 response and no catch-all, so other statuses go unhandled.
  auto kind = HandleDataRequestHelper::VXAPIDataRequest::requestWithAPIRequest(request, screen);
  struct Case {
    Ref<APIDataResponse> outcome;
    const char* alert;
  };
  // An unmatched redirect gives "Unhandled response", an unmatched 400 gives "Error" with its
  // status, and a connection failure with no status gives no alert.
  const Case cases[] = {
      {APIDataResponse::responseWith(nullptr, 302, nullptr, nullptr),
       R"(Unhandled response|Request completed with status code: 302|["OK"])"},
      {APIDataResponse::responseWith(nullptr, 400, nullptr, nullptr), R"(Error|Status code: 400|["OK"])"},
      {APIDataResponse::urlFailure(nullptr, APIDataResponse::NSURLErrorNotConnectedToInternet), nullptr},
  };
  for (const Case& c : cases) {
    // The qualified call runs only the base start, which shows the overlay without sending
    // anything over the network.
    kind->DataRequest::startRequest();
    EXPECT_EQ(overlaysInDump(screen), 1u);
    kind->handleFinishedAPIDataResponse(*c.outcome);
    // Handling the response removes the overlay at once; only the alert waits for the clock.
    EXPECT_EQ(overlaysInDump(screen), 0u);
    clock_->advance(0.1);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(alertsInDump(), c.alert ? std::vector<std::string>{c.alert} : std::vector<std::string>{});
    if (auto alert = screen->viewController()->presentedViewController())
      alert->dismissViewControllerAnimated(false, nullptr);
    RunLoop::main().runUntilIdle();
  }
}

TEST_F(DataRequests, ARequestThatCannotRunTakesItsOverlayAwayAndSaysWhy) {
  // The log is installed before the screen runs so that it catches the error from the request
  // started on load.
  auto errors = std::make_shared<ErrorLog>();
  ScopedLog log(errors);
  auto screen = runScreen();
  // The request started on load could not be sent: no overlay stays.
  EXPECT_EQ(overlaysInDump(screen), 0u);
  ASSERT_FALSE(errors->errors.empty());
  EXPECT_EQ(errors->errors.back(),
            "The REST request VXAPIRequest_SEARCH is not sent: its path parameter \"id\" has no text or number value");

  // A request whose screen has gone shows nothing and says so, on standard
  // error too: nothing else will answer it.
  auto request = holder(screen)->dataRequest();
  // Without a parent screen the request is not sent; the reason goes both to standard error and to
  // the log.
  request->setParentVc(nullptr);
  ::testing::internal::CaptureStderr();
  request->startRequest();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "The REST data request is not sent: its screen is gone\n");
  EXPECT_EQ(overlaysInDump(screen), 0u);
  EXPECT_EQ(errors->errors.back(), "The REST data request is not sent: its screen is gone");

  // A bound value whose function fails stops the run that started the
  // request before it is sent: its overlay goes with it.
  auto failing = VXFunction::functionWithClass(VXViewController::staticClass(), "failing");
  failing->addInvocation(VXMethodInvocation::methodInvocationWithObject(
      NSString::stringWithUTF8String("abc"), VXMethod::methodWithMethodUniqueIdentifier("NSMutableArray|addObject:"),
      {NSString::stringWithUTF8String("d")}, nullptr));
  application_->archivedFunctionsIndexer()->setFunction(failing);
  request->setParentVc(screen);
  // Binding the first parameter to the failing function makes reading the parameter values throw
  // during start, before sending.
  request->requestParameters().front()->bindWithBindableValuePlaceholder(Binding::Function{failing->uniqueId()});
  EXPECT_THROW(request->startRequest(), NSException);
  // The overlay shown by the failed start is removed even though the start threw.
  EXPECT_EQ(overlaysInDump(screen), 0u);
}

}  // namespace

}  // namespace DataRequestsTests
