// REST descriptions: servers, APIs, requests and their parameters and
// responses read from an app description and written back; the choice of
// the response that takes an outcome; values read from a response body.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"
#include "VXFCore/Models/API/APIDataResponse.h"
#include "VXFCore/Models/API/VXAPI.h"
#include "VXFCore/Models/API/VXAPIRequest.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/API/VXAPIResponse.h"
#include "VXFCore/Models/API/VXAPIResponseParameter.h"
#include "VXFCore/Models/API/VXAPIServer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "tests/VXFCore/TestSupport.h"

namespace RESTDescriptionsTests {

namespace {

// The file is read in binary, so the bytes come as written; the text is both parsed for comparison
// and given to ArchiveHelper to build the application.
std::string restFixtureText(const char* name = "rest_app.json") {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/rest/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Any text whose JSON is not an object gives null, because of the cast.
Ref<NSDictionary> parseObject(std::string_view text) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
}

// A subclass of UIImage.
class RDTImage : public UIImage {
  VX_OBJECT(RDTImage, UIImage)
};

// JSON text; a number or text alone as its description.
std::string jsonText(const id& object) {
  // Numbers and strings are given as their description, not as JSON fragments. Anything that does
  // not serialize reads "(none)".
  if (cast<NSNumber>(object) || cast<NSString>(object)) return object->description();
  return NSJSONSerialization::dataWithJSONObject(object).value_or("(none)");
}

// The fixture application, current while the test runs.
class RESTDescriptions : public ::testing::Test {
 protected:
  // The JSON is parsed for comparison and the application is built from the same text. It stays
  // current for the whole test, so the unique ids of servers, models and requests resolve within
  // it.
  void SetUp() override {
    appJSON = parseObject(restFixtureText());
    application = ArchiveHelper().vxApplication(restFixtureText());
    current.emplace(application);
  }

  // Returns null when the archive holds no request with that id.
  Ref<VXAPIRequest> request(std::string_view uniqueId) const {
    return cast<VXAPIRequest>(application->archivedRequestsIndexer()->getRequestWithUniqueId(uniqueId));
  }
  // The archived JSON of one object: archive is the indexer's key in the application JSON, key is
  // the object's unique id.
  Ref<NSDictionary> archived(const char* archive, const std::string& key) const {
    return cast<NSDictionary>(cast<NSDictionary>(appJSON->objectForKey(archive))->objectForKey(key));
  }
  // The application of the fixture with one archived object replaced.
  std::string fixtureWith(const char* archive, const char* key, std::string_view objectJSON) const {
    // Copies of the top-level and archive dictionaries, so appJSON itself is left unchanged while
    // one object is replaced.
    auto app = std::make_shared<NSMutableDictionary>(appJSON->entries());
    auto members = std::make_shared<NSMutableDictionary>(cast<NSDictionary>(appJSON->objectForKey(archive))->entries());
    members->setObject(parseObject(objectJSON), key);
    app->setObject(members, archive);
    return jsonText(app);
  }

  Ref<NSDictionary> appJSON;
  Ref<VXApplication> application;
  std::optional<CurrentApplication> current;
};

// An HTTP outcome with no underlying request or error. An empty body gives no data at all, which
// the "no body" case depends on.
Ref<APIDataResponse> status(NSInteger code, std::string body = "") {
  return APIDataResponse::responseWith(nullptr, code, body.empty() ? nullptr : NSData::dataWithBytes(body), nullptr);
}

// ---------------------------------------------------------------------------
// Archives

TEST_F(RESTDescriptions, EveryServerRequestAndAPIWritesBackItsDescriptionKeyByKey) {
  // One archive of the fixture, with the lookup that builds one of its objects from its unique id.
  struct Archive {
    const char* key;
    std::function<Ref<VXObject>(const std::string&)> build;
  };
  const Archive archives[] = {
      {"archivedServersIndexer",
       [&](const std::string& id) { return application->archivedServersIndexer()->getServerWithUniqueId(id); }},
      {"archivedRequestsIndexer",
       [&](const std::string& id) { return application->archivedRequestsIndexer()->getRequestWithUniqueId(id); }},
      {"archivedAPIsIndexer",
       [&](const std::string& id) { return application->archivedAPIsIndexer()->getAPIWithUniqueId(id); }},
  };
  // The fixture's three archives hold five objects in all; each must write back exactly its
  // archived keys with equal values.
  size_t objects = 0;
  for (const Archive& archive : archives)
    for (const NSDictionary::Entry& member : *cast<NSDictionary>(appJSON->objectForKey(archive.key))) {
      Ref<VXObject> object = archive.build(*member.keyText);
      ASSERT_TRUE(object) << *member.keyText;
      auto original = cast<NSDictionary>(member.value);
      Ref<NSMutableDictionary> written = object->jsonDictionary();
      // Equal key counts mean nothing extra is written, and the loop below compares each archived
      // key's value.
      EXPECT_EQ(written->allKeys()->count(), original->count()) << *member.keyText << ": " << jsonText(written);
      for (const NSDictionary::Entry& entry : *original)
        EXPECT_TRUE(isEqualObjects(written->objectForKey(*entry.keyText), entry.value))
            << *member.keyText << " / " << *entry.keyText << ": " << jsonText(written->objectForKey(*entry.keyText));
      ++objects;
    }
  EXPECT_EQ(objects, 5u);
  // The check made when the application starts accepts the fixture.
  VXAPI::checkArchivedDescriptions(*application);
}

TEST_F(RESTDescriptions, RequestFieldsComeFromTheirKeys) {
  Ref<VXAPIRequest> user = request("VXAPIRequest_USER");
  EXPECT_EQ(user->server()->uniqueId(), "VXAPIServer_MAIN");
  // 2.5 and form data come from this request's keys in the fixture.
  EXPECT_EQ(user->timeoutInterval(), 2.5);
  EXPECT_EQ(user->bodyParametersEncoding(), VXAPIRequest::BodyParametersEncoding::formData);
  using L = VXAPIRequestParameter::ParameterLocation;
  std::vector<L> locations;
  for (const auto& parameter : user->parametersArray()) locations.push_back(parameter->location());
  // Parameters keep the order in which they are archived.
  EXPECT_EQ(locations, (std::vector<L>{L::path, L::query, L::header, L::body}));
  EXPECT_EQ(user->parametersArray()[0]->parameterDescription(), "The user's id");
  EXPECT_FALSE(user->hasImageParameter());
  EXPECT_EQ(user->api()->uniqueId(), "VXAPI_MAIN");

  Ref<VXAPIRequest> login = request("VXAPIRequest_LOGIN");
  // LOGIN has no timeout of its own, so it reads as false, and the effective timeout falls back to
  // 10 s.
  EXPECT_FALSE(login->timeoutInterval());
  EXPECT_EQ(login->effectiveTimeoutInterval(), 10.0);
  EXPECT_EQ(login->httpMethod(), "POST");
  // LOGIN holds an image parameter, so its calls go as multipart uploads.
  EXPECT_TRUE(login->hasImageParameter());
  EXPECT_EQ(login->bodyParametersEncoding(), VXAPIRequest::BodyParametersEncoding::json);

  // Optional keys of another kind are ignored; the digit as text is not an encoding.
  auto lenient =
      std::make_shared<NSMutableDictionary>(archived("archivedRequestsIndexer", "VXAPIRequest_LOGIN")->entries());
  // A timeout given as text, an encoding given as text, headers given as an object and no
  // parameter list are each read as if the key were absent: no timeout, JSON, no headers and no
  // parameters. The timeout is then left out when the request is written back.
  lenient->setObject(NSString::stringWithUTF8String("5"), "timeoutInterval");
  lenient->setObject(NSString::stringWithUTF8String("1"), "bodyParametersEncoding");
  lenient->setObject(parseObject(R"({"a": 1})"), "httpHeaders");
  lenient->removeObjectForKey("parametersArray");
  auto read = cast<VXAPIRequest>(std::make_shared<VXAPIRequest>()->initWithJSONDictionary(lenient));
  EXPECT_FALSE(read->timeoutInterval());
  EXPECT_EQ(read->bodyParametersEncoding(), VXAPIRequest::BodyParametersEncoding::json);
  EXPECT_TRUE(read->httpHeaders().empty());
  EXPECT_TRUE(read->parametersArray().empty());
  EXPECT_FALSE(read->jsonDictionary()->objectForKey("timeoutInterval"));
}

TEST_F(RESTDescriptions, ParametersAreUniqueByNameAndResponsesByStatusCode) {
  Ref<VXAPIRequest> login = request("VXAPIRequest_LOGIN");
  auto text = VXMethodArgument::notNullNSStringClass();
  using L = VXAPIRequestParameter::ParameterLocation;
  // Same name as LOGIN's first parameter but a different location and type; it is still equal and
  // hashes the same, so identity is by name.
  auto avatar = VXAPIRequestParameter::parameterWithName("avatar", text, L::query, true);
  EXPECT_TRUE(avatar->isEqual(login->parametersArray()[0].get()));
  EXPECT_EQ(avatar->hash(), login->parametersArray()[0]->hash());
  // Setting an equal parameter keeps the one already there: the count stays 2 and the first is
  // still the image.
  login->setParameter(avatar);  // the one there stays
  EXPECT_EQ(login->parametersArray().size(), 2u);
  EXPECT_TRUE(login->parametersArray()[0]->isImage());
  // Deleting by an equal parameter removes LOGIN's image parameter, so the request no longer
  // uploads.
  login->deleteParameter(*avatar);
  EXPECT_FALSE(login->hasImageParameter());

  // A list of images and a subclass of UIImage are no image.
  auto imageList = std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(UIImage::staticClass(), false);
  EXPECT_FALSE(VXAPIRequestParameter::parameterWithName("a", imageList, L::body, false)->isImage());
  EXPECT_FALSE(VXAPIRequestParameter::parameterWithName(
                   "b", VXMethodArgument::notNullClassMethodArgument(RDTImage::staticClass()), L::body, false)
                   ->isImage());

  // LOGIN already has a 401 response. The replacement takes its status code, so the count stays 2
  // and the replacement is at index 1; deleting it leaves one response.
  auto replacement = VXAPIResponse::responseWithStatusCode("401", "Denied again");
  login->setResponse(replacement);
  ASSERT_EQ(login->responsesDict().size(), 2u);
  EXPECT_EQ(login->responsesDict()[1].second, replacement);
  login->deleteResponse(*replacement);
  EXPECT_EQ(login->responsesDict().size(), 1u);

  // Duplicate names in an archive: the first stays.
  auto duplicate =
      std::make_shared<NSMutableDictionary>(archived("archivedRequestsIndexer", "VXAPIRequest_LOGIN")->entries());
  // Two parameters named "x": the first one read, the query one, is kept and the body one is
  // dropped.
  duplicate->setObject(cast<NSDictionary>(parseObject(R"({"p": [
      {"name": "x", "location": "query", "isRequired": true, "type": {"type": 1}},
      {"name": "x", "location": "body", "isRequired": false, "type": {"type": 2}}]})"))
                           ->objectForKey("p"),
                       "parametersArray");
  auto read = cast<VXAPIRequest>(std::make_shared<VXAPIRequest>()->initWithJSONDictionary(duplicate));
  ASSERT_EQ(read->parametersArray().size(), 1u);
  EXPECT_EQ(read->parametersArray()[0]->location(), L::query);
}

TEST_F(RESTDescriptions, APIsHoldTheirRequestsAndSaveIntoTheArchives) {
  auto api = cast<VXAPI>(application->archivedAPIsIndexer()->getAPIWithUniqueId("VXAPI_MAIN"));
  EXPECT_EQ(api->server()->uniqueId(), "VXAPIServer_MAIN");
  EXPECT_TRUE(api->getRequest("VXAPIRequest_LOGIN"));
  EXPECT_FALSE(api->getRequest("VXAPIRequest_NONE"));

  // setRequest saves the new request into the archives; reading the API back finds three requests,
  // each built afresh rather than the object given.
  Ref<VXAPIRequest> extra = VXAPIRequest::requestWithServer(api->server());
  extra->setPath("extra");
  api->setRequest(extra);
  auto reread = cast<VXAPI>(application->archivedAPIsIndexer()->getAPIWithUniqueId("VXAPI_MAIN"));
  ASSERT_EQ(reread->requestsDict().size(), 3u);
  EXPECT_EQ(reread->getRequest(extra->uniqueId())->path(), "extra");
  EXPECT_NE(reread->getRequest(extra->uniqueId()), extra);  // built afresh
  // Deleting the request removes its archived JSON, and the API read back holds two requests
  // again.
  reread->deleteRequest(*extra);
  EXPECT_FALSE(application->archivedRequestsIndexer()->archivedObjectJSONString(extra->uniqueId()));
  EXPECT_EQ(cast<VXAPI>(application->archivedAPIsIndexer()->getAPIWithUniqueId("VXAPI_MAIN"))->requestsDict().size(),
            2u);

  // Ids that are not all texts: no requests.
  auto numbers = std::make_shared<NSMutableDictionary>(archived("archivedAPIsIndexer", "VXAPI_MAIN")->entries());
  // A number among the request ids makes the whole list read as no requests, not just the valid
  // ones.
  numbers->setObject(cast<NSDictionary>(parseObject(R"({"a": ["VXAPIRequest_USER", 3]})"))->objectForKey("a"),
                     "requestUniqueIdsArray");
  EXPECT_TRUE(cast<VXAPI>(std::make_shared<VXAPI>()->initWithJSONDictionary(numbers))->requestsDict().empty());
  // An API made by a bare init breaks an invariant, so the check's message is not the no-break
  // one.
  EXPECT_NE(brokenInvariantMessage([] { std::make_shared<VXAPI>()->init(); }), "(no broken invariant)");
}

TEST_F(RESTDescriptions, BrokenDescriptionsAreReadErrorsNamingTheObject) {
  struct Case {
    const char* archive;
    const char* key;
    const char* json;
    const char* message;
  };
  // Each case swaps one archived object into the fixture. The expected message states the rule
  // broken and names the object, and for nested objects their path, such as
  // VXAPIRequest_LOGIN/parametersArray/0. Locations are lower-case words ("Query" is refused), and
  // only 0 and 1 are encodings.
  const Case cases[] = {
      {"archivedServersIndexer", "VXAPIServer_AUTH",
       R"({"class": "VXAPIServer", "uniqueId": "VXAPIServer_AUTH", "activeUrl": "not a url"})",
       "The REST server VXAPIServer_AUTH needs \"activeUrl\" as a URL text, not \"not a url\", in VXAPIServer "
       "VXAPIServer_AUTH"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_GONE", "path": "", "httpMethod": "GET"})",
       "The REST request VXAPIRequest_LOGIN needs \"serverUniqueId\" as the unique id of a server of the application, "
       "not "
       "\"VXAPIServer_GONE\", in VXAPIRequest VXAPIRequest_LOGIN"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_AUTH", "path": "", "httpMethod": "GET",
           "parametersArray": [{"name": "a", "location": "Query", "isRequired": true, "type": {"type": 1}}]})",
       "The REST request parameter \"a\" needs \"location\" as \"path\", \"query\", \"header\" or \"body\", in an "
       "object "
       "at VXAPIRequest_LOGIN/parametersArray/0"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_AUTH", "path": "", "httpMethod": "GET",
           "bodyParametersEncoding": 2})",
       "The REST request VXAPIRequest_LOGIN needs \"bodyParametersEncoding\" as 0 (JSON) or 1 (form data), in "
       "VXAPIRequest VXAPIRequest_LOGIN"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_AUTH", "httpMethod": "GET"})",
       "The REST request VXAPIRequest_LOGIN needs \"path\" as a text, in VXAPIRequest VXAPIRequest_LOGIN"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_AUTH", "path": "", "httpMethod": "GET",
           "responsesDict": {"200": {"class": "VXAPIResponse", "uniqueId": "VXAPIResponse_X", "functionName": "f"}}})",
       "The REST response VXAPIResponse_X needs \"statusCode\" as a text, in VXAPIResponse VXAPIResponse_X at "
       "VXAPIRequest_LOGIN/responsesDict/200"},
      {"archivedRequestsIndexer", "VXAPIRequest_LOGIN",
       R"({"class": "VXAPIRequest", "uniqueId": "VXAPIRequest_LOGIN", "serverUniqueId": "VXAPIServer_AUTH", "path": "", "httpMethod": "GET",
           "responsesDict": {"200": {"class": "VXAPIResponse", "uniqueId": "VXAPIResponse_X", "statusCode": "200", "functionName": "f",
             "responseParameters": [{"path": "", "objectType": "VXModel_GONE", "isArray": false, "parameterName": "who"}]}}})",
       "The REST response parameter \"who\" reads the model \"VXModel_GONE\", which the application does not hold, in "
       "VXAPIResponse VXAPIResponse_X of VXAPIRequest VXAPIRequest_LOGIN"},
      {"archivedAPIsIndexer", "VXAPI_MAIN",
       R"({"class": "VXAPI", "uniqueId": "VXAPI_MAIN", "serverUniqueId": "VXAPIServer_MAIN", "requestUniqueIdsArray": ["VXAPIRequest_GONE"]})",
       "The REST API VXAPI_MAIN needs \"requestUniqueIdsArray\" as unique ids of requests of the application; "
       "\"VXAPIRequest_GONE\" names none, in VXAPI VXAPI_MAIN"},
  };
  for (const Case& c : cases) {
    // Each case gets its own application built from the altered fixture, current while it is
    // checked.
    Ref<VXApplication> broken = ArchiveHelper().vxApplication(fixtureWith(c.archive, c.key, c.json));
    CurrentApplication brokenIsCurrent(broken);
    std::string message;
    // If nothing is thrown, the message stays empty and the expectation fails against the case's
    // message.
    try {
      VXAPI::checkArchivedDescriptions(*broken);
    } catch (const ArchiveReadError& error) { message = error.message(); }
    EXPECT_EQ(message, c.message) << c.json;
  }
}

TEST_F(RESTDescriptions, RuntimeMessagesRefuseMissingObjectsWithoutStopping) {
  Ref<VXAPIRequest> login = request("VXAPIRequest_LOGIN");
  // True only for an NSException named InvalidArgument; no exception gives false, and exceptions
  // of other types are not caught.
  auto refused = [](auto&& send) {
    try {
      send();
    } catch (const NSException& exception) { return exception.name() == NSException::InvalidArgument; }
    return false;
  };
  // A null server, a null URL, an unparseable URL text and a null parameter type are each refused.
  EXPECT_TRUE(refused([&] { objc::send<void>(login, "setServer:", id()); }));
  EXPECT_TRUE(refused([&] { objc::send<void>(login->server(), "setActiveUrl:", id()); }));
  EXPECT_TRUE(refused([&] { objc::send<id>(std::make_shared<VXAPIServer>(), "initWithUrl:", std::string("a b")); }));
  EXPECT_TRUE(refused([&] { objc::send<void>(login->parametersArray()[0], "setParameterType:", id()); }));
  // The refused setServer: left LOGIN's server as it was.
  EXPECT_EQ(login->server()->uniqueId(), "VXAPIServer_AUTH");
  auto server = cast<VXAPIServer>(
      objc::send<id>(std::make_shared<VXAPIServer>(), "initWithUrl:", std::string("https://x.example")));
  EXPECT_EQ(server->activeUrl()->absoluteString(), "https://x.example");
}

// ---------------------------------------------------------------------------
// URLs

TEST_F(RESTDescriptions, FullURLAppendsThePathWithOneSlashAndEncodesIt) {
  struct Case {
    const char* server;
    const char* path;
    const char* url;
  };
  // Exactly one slash joins server and path, whether either or both supply it. The path is then
  // percent-encoded, so a space and "?" stay in the path and unfilled braces come out as %7B and
  // %7D.
  const Case cases[] = {
      {"https://h.example/v1/", "users", "https://h.example/v1/users"},
      {"https://h.example/v1", "users", "https://h.example/v1/users"},
      {"https://h.example/v1", "/users", "https://h.example/v1/users"},
      {"https://h.example/v1/", "/users/all", "https://h.example/v1/users/all"},
      {"https://h.example", "a b?c", "https://h.example/a%20b%3Fc"},
      {"https://h.example", "users/{id}", "https://h.example/users/%7Bid%7D"},
  };
  for (const Case& c : cases) {
    Ref<VXAPIRequest> request = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl(c.server));
    request->setPath(c.path);
    EXPECT_EQ(request->fullUrl()->absoluteString(), c.url) << c.server << " + " << c.path;
  }
}

TEST_F(RESTDescriptions, PathParameterValuesAreEncodedSoTheURLParses) {
  Ref<VXAPIRequest> user = request("VXAPIRequest_USER");
  // The same placeholder twice is filled in both places with the same value.
  user->setPath("users/{id}/{id}");
  using Values = VXAPIRequest::PathParameterValues;
  // The value's "/", "?" and "#" are escaped, so ".." stays inside one segment and nothing becomes
  // a query or fragment. A null value or no entry at all leaves an empty segment, as in users//.
  const std::pair<Values, const char*> cases[] = {
      {{{"id", "42"}}, "https://api.example.com/v1/users/42/42"},
      {{{"id", "a b/../c?d#e"}}, "https://api.example.com/v1/users/a%20b%2F..%2Fc%3Fd%23e/a%20b%2F..%2Fc%3Fd%23e"},
      {{{"id", std::nullopt}}, "https://api.example.com/v1/users//"},
      {{}, "https://api.example.com/v1/users//"},
  };
  for (const auto& [values, url] : cases) {
    Ref<NSURL> replaced = user->fullUrlReplacingPathParameters(values);
    ASSERT_TRUE(replaced) << url;
    EXPECT_EQ(replaced->absoluteString(), url);
  }
}

// ---------------------------------------------------------------------------
// Choosing the response

TEST_F(RESTDescriptions, TheResponseThatTakesAnOutcome) {
  // A request with one response per code, each calling "f" followed by its code.
  auto with = [](std::vector<std::string> codes) {
    Ref<VXAPIRequest> request = VXAPIRequest::requestWithServer(VXAPIServer::serverWithUrl("https://h.example"));
    for (const std::string& code : codes) request->setResponse(VXAPIResponse::responseWithStatusCode(code, "f" + code));
    return request;
  };
  auto offline = APIDataResponse::urlFailure(nullptr, APIDataResponse::NSURLErrorNotConnectedToInternet);
  auto timeout = APIDataResponse::urlFailure(nullptr, APIDataResponse::NSURLErrorTimedOut);
  // -1004 stands for a URL failure that is neither offline nor a timeout, and that has no status.
  auto refused = APIDataResponse::urlFailure(nullptr, -1004);
  // The timeout wrapped in the HTTP client's own error.
  auto info = std::make_shared<NSMutableDictionary>();
  // A timeout nested as the underlying error of another domain's error; it is still expected to
  // reach the "timeout" response.
  info->setObject(NSError::errorWithDomain(APIDataResponse::NSURLErrorDomain, APIDataResponse::NSURLErrorTimedOut),
                  "NSUnderlyingError");
  auto wrappedTimeout =
      APIDataResponse::responseWith(nullptr, std::nullopt, nullptr, NSError::errorWithDomain("Client", 13, info));
  struct Case {
    std::vector<std::string> declared;
    Ref<APIDataResponse> outcome;
    const char* chosen;  // status code, or "" for none
  };
  // An exact code beats a range in any order, and "xxx" takes a status or a failure without one,
  // but never offline or a timeout. A leading "+" still matches, while surrounding spaces, letter
  // O for zero and upper-case X do not; "-1" matches a status of -1.
  const Case cases[] = {
      {{"4xx", "404"}, status(404), "404"},  // exact beats the range, whatever the order
      {{"4xx", "404"}, status(403), "4xx"},
      {{"4xx", "404"}, status(500), ""},
      {{"xxx", "5xx", "4xx"}, status(500), "5xx"},
      {{"xxx", "4xx"}, status(500), "xxx"},
      {{"xxx"}, status(200), "xxx"},
      {{"xxx"}, refused, "xxx"},  // a failure without a status
      {{"xxx"}, offline, ""},     // offline and timeout take only their own
      {{"xxx"}, timeout, ""},
      {{"xxx", "offline", "timeout"}, offline, "offline"},
      {{"xxx", "offline", "timeout"}, timeout, "timeout"},
      {{"xxx", "timeout"}, wrappedTimeout, "timeout"},
      {{"+200"}, status(200), "+200"},
      {{" 200", "xxx"}, status(200), "xxx"},
      {{"200 "}, status(200), ""},
      {{"2OO", "4XX"}, status(404), ""},
      {{"-1"}, status(-1), "-1"},
  };
  for (const Case& c : cases) {
    Ref<VXAPIResponse> chosen = VXAPIResponse::findAPIResponseToHandle(*c.outcome, *with(c.declared));
    // An outcome without a status prints as 0.
    EXPECT_EQ(chosen ? chosen->statusCode() : "", c.chosen)
        << ::testing::PrintToString(c.declared) << " for " << (c.outcome->statusCode() ? *c.outcome->statusCode() : 0);
  }
}

TEST_F(RESTDescriptions, SuccessIsADecimalCodeBelow400) {
  // Success means the code parses as a decimal number below 400, so "+201" counts. Ranges and
  // words never count.
  for (const auto& [code, success] : std::vector<std::pair<const char*, bool>>{{"200", true},
                                                                               {"399", true},
                                                                               {"+201", true},
                                                                               {"400", false},
                                                                               {"4xx", false},
                                                                               {"offline", false},
                                                                               {"xxx", false}})
    EXPECT_EQ(VXAPIResponse::responseWithStatusCode(code, "f")->hasSuccessStatusCode(), success) << code;
}

// ---------------------------------------------------------------------------
// Values of the body

TEST_F(RESTDescriptions, DotPathsReadScalarsModelsAndNull) {
  // The first response of USER declares the parameters read below, by name.
  Ref<VXAPIResponse> ok = request("VXAPIRequest_USER")->responsesDict()[0].second;
  auto outcome = status(200, R"({"user": {"name": "Ada", "age": 36.5, "visits": 3, "active": true},
                                 "friends": [{"name": "Bob", "age": 40}, {"name": "Cy"}], "tags": ["a", "b"]})");
  std::map<std::string, id> values;
  for (const auto& parameter : ok->responseParameters())
    values[parameter->parameterName()] = ok->getResponseObject(*parameter, *outcome);
  EXPECT_EQ(values["name"]->description(), "Ada");
  EXPECT_EQ(cast<NSNumber>(values["age"])->doubleValue(), 36.5);
  EXPECT_EQ(cast<NSNumber>(values["visits"])->integerValue(), 3);
  EXPECT_TRUE(cast<NSNumber>(values["active"])->isBoolean());
  EXPECT_EQ(jsonText(values["tags"]), R"(["a","b"])");
  auto user = cast<VXModel>(values["user"]);
  ASSERT_TRUE(user);
  EXPECT_EQ(user->getVariableWithName("name")->value()->description(), "Ada");
  auto friends = cast<NSArray>(values["friends"]);
  ASSERT_TRUE(friends);
  ASSERT_EQ(friends->count(), 2u);
  // The second friend has no age, so that model's age variable holds no value.
  EXPECT_EQ(cast<VXModel>(friends->objectAtIndex(1))->getVariableWithName("name")->value()->description(), "Cy");
  EXPECT_FALSE(cast<VXModel>(friends->objectAtIndex(1))->getVariableWithName("age")->value());

  using Kind = VXAPIResponseParameter::ObjectType::Kind;
  using Type = VXAPIResponseParameter::ObjectType;
  struct Case {
    const char* body;  // "" for no body
    const char* path;
    Type type;
    bool isArray;
    const char* value;  // the JSON of the value read, "model" for one model
  };
  // An empty path reads the whole body. A missing segment, a list or number in the way, no body,
  // text that is not JSON, and a lone JSON fragment all give NSNull. One model from text gives
  // NSNull. A list of models that has any element that is not an object gives an empty list, even
  // if other elements are objects.
  const Case cases[] = {
      {R"({"a": {"b": 5}})", "a.b", Type::of(Kind::number), false, "5"},
      {R"({"a": {"b": 5}})", "a.b", Type::of(Kind::intNumber), false, "5"},
      {R"({"a": {"b": 5}})", "", Type::of(Kind::string), false, R"({"a":{"b":5}})"},
      {R"([1, 2])", "", Type::of(Kind::number), true, "[1,2]"},
      {R"({"a": {"b": 5}})", "a.c", Type::of(Kind::number), false, "null"},    // missing segment
      {R"({"a": [{"b": 5}]})", "a.b", Type::of(Kind::number), false, "null"},  // no list indexing
      {R"({"a": 5})", "a.b", Type::of(Kind::number), false, "null"},           // a segment through a number
      {"", "a", Type::of(Kind::string), false, "null"},                        // no body
      {"not json", "", Type::vxObject("VXModel_USER"), false, "null"},
      {R"("text")", "", Type::of(Kind::string), false, "null"},  // a fragment is no document
      {R"({"u": "text"})", "u", Type::vxObject("VXModel_USER"), false, "null"},
      {R"({"u": "text"})", "u", Type::vxObject("VXModel_USER"), true, "[]"},
      {R"({"u": [{"name": "A"}, 3]})", "u", Type::vxObject("VXModel_USER"), true, "[]"},
      {R"({"u": {"name": "A"}})", "u", Type::vxObject("VXModel_USER"), false, "model"},
  };
  for (const Case& c : cases) {
    auto parameter = VXAPIResponseParameter::parameterWithPath(c.path, c.type, c.isArray, "p");
    id value = ok->getResponseObject(*parameter, *status(200, c.body));
    // The value is never null: absence reads as NSNull.
    ASSERT_TRUE(value) << c.body;
    // A model prints as "model"; every other value prints as its JSON text.
    EXPECT_EQ(cast<VXModel>(value)    ? "model"
              : NSNull::isNull(value) ? "null"
                                      : jsonText(value),
              c.value)
        << c.body << " at " << c.path;
  }
}

// ---------------------------------------------------------------------------
// Signatures and types

TEST_F(RESTDescriptions, ResponsesDescribeTheirDelegateFunctions) {
  using Kind = VXAPIResponseParameter::ObjectType::Kind;
  using Type = VXAPIResponseParameter::ObjectType;
  auto parameter = [](Type type, bool isArray, const char* name) {
    return VXAPIResponseParameter::parameterWithPath("", type, isArray, name);
  };
  auto response = VXAPIResponse::responseWithStatusCode(
      "200", "Loaded",
      {parameter(Type::of(Kind::number), false, "count"), parameter(Type::of(Kind::number), true, "scores"),
       parameter(Type::of(Kind::boolean), false, "ok"), parameter(Type::of(Kind::string), true, "names"),
       parameter(Type::vxObject("VXModel_USER"), true, "users")});
  // The interface describes a function named after the response, on VXModel, returning nothing,
  // with one argument per response parameter, in order.
  Ref<VXFunctionInterface> interface = response->functionInterface();
  EXPECT_EQ(interface->functionName(), "Loaded");
  EXPECT_EQ(interface->objectClass(), VXModel::staticClass());
  EXPECT_FALSE(interface->returnFunctionArgument());
  const auto& arguments = interface->functionArgumentsArray();
  ASSERT_EQ(arguments.size(), 5u);
  // A single number maps to an integer argument, and lists map to their element class; a list of
  // models keeps the model's unique id. No argument may be nil.
  EXPECT_EQ(arguments[0]->type(), VXMethodArgumentTypeInteger);
  EXPECT_EQ(arguments[0]->name(), "count");
  EXPECT_EQ(arguments[1]->arrayClass(), NSNumber::staticClass());
  EXPECT_EQ(arguments[2]->type(), VXMethodArgumentTypeBool);
  EXPECT_EQ(arguments[3]->arrayClass(), NSString::staticClass());
  EXPECT_EQ(arguments[4]->vxObjectUniqueId(), "VXModel_USER");
  for (const auto& argument : arguments) EXPECT_FALSE(argument->canBeNil());

  Ref<VXAPIRequest> user = request("VXAPIRequest_USER");
  // The protocol's name comes from the fixture. USER's responses give six required functions and
  // no optional ones, and a request with no responses requires none.
  Ref<VXProtocol> protocol = user->responsesProtocol();
  EXPECT_EQ(protocol->displayName(), "API-Get user");
  EXPECT_EQ(protocol->requiredFunctionInterfacesSet().size(), 6u);
  EXPECT_TRUE(protocol->optionalFunctionInterfacesSet().empty());
  EXPECT_TRUE(
      VXAPIRequest::requestWithServer(user->server())->responsesProtocol()->requiredFunctionInterfacesSet().empty());
}

TEST_F(RESTDescriptions, ResponseParametersRetypeFromTypeDescriptors) {
  using Kind = VXAPIResponseParameter::ObjectType::Kind;
  using Type = VXAPIResponseParameter::ObjectType;
  auto text = VXAPIResponseParameter::parameterWithPath("a.b", Type::of(Kind::string), false, "t");
  // Retyping with IntNumber, as a list, changes the kind and the list flag and keeps the path.
  VXAPIResponseParameter::updateOrInit(
      text, SelectParameterTypeDTO::withTypeClass(IntNumber::staticClass(), std::nullopt, true), std::nullopt);
  EXPECT_EQ(text->objectType(), Type::of(Kind::intNumber));
  EXPECT_TRUE(text->isArray());
  EXPECT_EQ(text->path(), "a.b");
  // UIImage is not a response kind, so the kind stays intNumber, while the list flag and the new
  // name are still applied.
  VXAPIResponseParameter::updateOrInit(
      text, SelectParameterTypeDTO::withTypeClass(UIImage::staticClass(), std::nullopt, false), "n");
  EXPECT_EQ(text->objectType(), Type::of(Kind::intNumber));
  EXPECT_FALSE(text->isArray());
  EXPECT_EQ(text->parameterName(), "n");
  // With no current parameter a fresh one is made, with an empty path and name and the model type
  // taken from the descriptor's model id.
  auto fresh = VXAPIResponseParameter::updateOrInit(
      nullptr, SelectParameterTypeDTO::withTypeClass(nullptr, "VXModel_USER", true), std::nullopt);
  EXPECT_EQ(fresh->objectType(), Type::vxObject("VXModel_USER"));
  EXPECT_EQ(fresh->path(), "");
  EXPECT_EQ(fresh->parameterName(), "");

  // Through the descriptor of another parameter, every kind comes back as it was.
  for (const Type& type : {Type::of(Kind::boolean), Type::of(Kind::string), Type::of(Kind::number),
                           Type::of(Kind::intNumber), Type::vxObject("VXModel_USER")}) {
    auto source = VXAPIResponseParameter::parameterWithPath("", type, true, "s");
    auto copy = VXAPIResponseParameter::updateOrInit(nullptr, SelectParameterTypeDTO::withResponseParameter(source),
                                                     std::nullopt);
    EXPECT_EQ(copy->objectType(), type) << type.jsonText();
    EXPECT_TRUE(copy->isArray());
    // And its JSON reads back equal; a kind word in other letters is a model id.
    auto read = VXAPIResponseParameter::parameterWithJSONDictionary(source->jsonDictionary());
    EXPECT_EQ(read->objectType(), type);
  }
  EXPECT_EQ(Type::fromJSONText("string"), Type::vxObject("string"));
  // Sent through the runtime with a nil parameter and a nil name, it still returns a new
  // VXAPIResponseParameter.
  EXPECT_EQ(objc::send<id>(VXAPIResponseParameter::staticClass()->self(),
                           "updateOrInitWithCurrentArg:selectParameterTypeDTO:name:", id(),
                           SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false), id())
                ->className(),
            "VXAPIResponseParameter");
}

}  // namespace

}  // namespace RESTDescriptionsTests
