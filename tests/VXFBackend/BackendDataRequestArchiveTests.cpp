// The backend data request in its holder's archive: every mode read through
// the core's holder and written back, the settings carried by bindings, the
// condition tree, and the holders that are refused (a logged read error, no
// request, the archive kept, nothing stops).
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelper+BackendArchive.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperFirebaseIdRequestParameter.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelper.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "tests/VXFBackend/BackendDataRequestFixture.h"

namespace BackendDataRequestArchiveTests {

namespace {

using Request = HandleDataRequestHelperDataRequestVXBackend;
using Mode = Request::RequestMode;
using Binding = BindableValuePlaceholderEnum;
using Level = VXFLog::LogLevel;
using BackendDataRequestFixture::BackendDataRequestTest;

// Unique id of every holder that holderJSON builds; the refusal tests match logged lines that
// begin "The data request ", then this id, then " has no request: ".
constexpr const char* kHolderId = "HandleDataRequestHelper_H1";

// Fixture that writes holder archives as JSON text around the fixture's item model and reads them
// through the core holder's JSON factory against the fixture screen. It also turns what a holder
// writes back into text, so whole archives can be compared as strings.
class BackendArchive : public BackendDataRequestTest {
 protected:
  /// A holder's JSON: the backend kind of `mode` on the item model, with
  /// an extra key in "extraInfoDict" and the given further keys (JSON
  /// members without the outer braces).
  std::string holderJSON(const std::string& mode, const std::string& more = "") const {
    // The "editorNote" key is the extra one that the written form must drop. `more` is joined
    // after a comma only when it is non-empty, so holderJSON("getOne") ends with
    // "\"autoStartRequestWhenViewDidLoad\":false}". The item id occurs only inside
    // "extraInfoDict", which the model-swap test relies on when it replaces the first occurrence.
    return std::string("{\"class\":\"HandleDataRequestHelper\",\"uniqueId\":\"") + kHolderId +
           "\",\"type\":\"vxBackend\",\"extraInfoDict\":{\"backendModelUniqueId\":\"" + item->uniqueId() +
           "\",\"requestMode\":\"" + mode +
           "\",\"editorNote\":\"kept out\"},\"autoStartRequestWhenViewDidLoad\":false" +
           (more.empty() ? "" : "," + more) + "}";
  }
  // Parses the text and hands the dictionary to helperWithJSONDictionary with the fixture screen
  // as the holder's parent. A text that is not a JSON object is recorded as a failure, with the
  // text printed, but is still passed on.
  Ref<HandleDataRequestHelper> read(const std::string& json) const {
    Ref<NSDictionary> object = parse(json);
    EXPECT_TRUE(object) << json;
    return HandleDataRequestHelper::helperWithJSONDictionary(object, screen);
  }
  // Null both when the holder has no request and when its request is not of the backend kind, so
  // one ASSERT on it covers both.
  static Ref<Request> requestOf(const HandleDataRequestHelper& holder) { return cast<Request>(holder.dataRequest()); }
  static std::string written(const HandleDataRequestHelper& holder) { return jsonText(holder.jsonDictionary()); }
  // Looks up a request parameter by display name, with the first match winning. It gives that
  // parameter's placeholder as JSON text, "(unbound)" when it has none, or "(no parameter)" when
  // the request declares no parameter of that name.
  static std::string binding(const Request& request, const std::string& name) {
    for (const auto& parameter : request.requestParameters())
      if (parameter->displayName() == name) {
        auto placeholder = parameter->getCurrentBindableValuePlaceholder();
        return placeholder ? jsonText(placeholder->jsonDictionary()) : "(unbound)";
      }
    return "(no parameter)";
  }
  /// A tree with one condition on "title", bound to a constant when
  /// `bound`.
  std::string treeJSON(bool bound) const {
    // Three levels of "nestedGroups" wrap the single condition; the unbound form leaves out the
    // "binded" key entirely rather than setting it to null.
    return "{\"nestedGroups\":[{\"nestedGroups\":[{\"editableConditions\":[{\"path\":\"" + title +
           "\",\"compareMode\":\"string-equal\"" + (bound ? ",\"binded\":{\"staticValue\":\"Lamp\"}" : "") + "}]}]}]}";
  }
};

// Each of the nine modes goes through a read, a write and a second read, and the second write must
// equal the first character for character.
TEST_F(BackendArchive, EveryModeReadsThroughTheHolderAndWritesBackAsRead) {
  // The record id bound to a screen variable, shared by the three modes that take one.
  const std::string recordId = "\"firebaseUniqueId\":{\"modelVariablePath\":\"VXVariable_chosen\"}";
  // Bindings keyed by mode text; std::map walks them in key order, not enum order, and the loop
  // does not depend on that order.
  const std::map<std::string, std::string> bindings = {
      {"create", "\"title\":{\"staticValue\":\"Lamp\"}"},
      {"update", recordId + ",\"Age\":{\"staticValue\":3}"},
      {"delete", recordId},
      {"getOne", recordId},
      {"getMultiple", "\"limitResults\":{\"staticValue\":4}"},
      {"login", "\"email\":{\"vxViewUniqueId\":\"VXTextField_E\"}"},
      {"register", "\"password\":{\"vxViewUniqueId\":\"VXTextField_P\"}"},
      {"forgotPassword", "\"email\":{\"staticValue\":\"a@b.c\"}"},
      {"logout", "\"email\":{\"staticValue\":\"ignored\"}"},  // a parameter the mode lacks
  };
  // The value of "On Success" that each mode hands, and a failure response
  // it declares, each bound to a variable of the screen.
  const std::map<std::string, std::string> answers = {
      {"create", "New Record"}, {"update", "Updated Record"},  {"delete", "success"},
      {"getOne", "record"},     {"getMultiple", "records"},    {"login", "user"},
      {"register", "user"},     {"forgotPassword", "success"}, {"logout", "success"}};
  // The structured binding gives the mode text and its bindings as text; SCOPED_TRACE tags every
  // failure with the mode.
  for (const auto& [mode, bound] : bindings) {
    SCOPED_TRACE(mode);
    // This text must come back verbatim inside the written archive, so its key order must match
    // what the writer produces. Logout declares only "On Success" (see the mode table in
    // BackendDataRequestTests), so its "When Offline" is left out.
    const std::string responses =
        "\"responses\":{\"On Success\":{\"responseParameters\":{\"" + answers.at(mode) +
        "\":{\"modelVariablePath\":\"VXVariable_out\"}}}" +
        (mode == "logout"
             ? ""
             : ",\"When Offline\":{\"responseParameters\":{\"error\":{\"modelVariablePath\":\"VXVariable_err\"}}}") +
        "}";
    // The spinner flag is given as true so that reaching the request is visible in the check
    // below.
    auto holder = read(
        holderJSON(mode, "\"requestParameters\":{" + bound + "}," + responses + ",\"autoShowInProgressSpinner\":true"));
    auto request = requestOf(*holder);
    ASSERT_TRUE(request);
    EXPECT_EQ(Request::rawValue(request->requestMode()), mode);
    EXPECT_EQ(request->backendModelUniqueId(), item->uniqueId());
    EXPECT_TRUE(request->autoShowInProgressSpinner());
    // No "editableAndLocalGroup" key was given, so the request must hold no tree, and the written
    // text must not invent one.
    EXPECT_FALSE(request->editableAndLocalGroup());

    // The text checks below depend on the writer's key order, so a change of that order breaks
    // them even when the JSON is equal.
    const std::string first = written(*holder);
    // Exactly the two keys of the kind; the editor's note is not written.
    EXPECT_NE(first.find("\"extraInfoDict\":{\"backendModelUniqueId\":\"" + item->uniqueId() + "\",\"requestMode\":\"" +
                         mode + "\"}"),
              std::string::npos)
        << first;
    EXPECT_EQ(first.find("editableAndLocalGroup"), std::string::npos);
    EXPECT_NE(first.find(responses), std::string::npos) << first;
    // Logout's single binding names a parameter logout lacks; the write then carries no
    // "requestParameters" key at all, so an unknown binding is dropped, not kept.
    if (mode != "logout") EXPECT_NE(first.find(bound), std::string::npos) << first;
    else EXPECT_EQ(first.find("requestParameters"), std::string::npos) << first;

    // Reading the written text and writing it again must give the same text: the written form is a
    // fixed point of read-then-write.
    auto again = read(first);
    ASSERT_TRUE(requestOf(*again));
    EXPECT_EQ(requestOf(*again)->requestMode(), request->requestMode());
    EXPECT_EQ(written(*again), first);
  }
  // No mode may have been refused anywhere in the loop.
  EXPECT_FALSE(log->contains(Level::Error, "has no request"));
}

// The bindings read from the archive override the defaults of a new request, and the record-id
// parameter follows the nesting that is read with them.
TEST_F(BackendArchive, ArchivedSettingsReplaceTheDefaultsAndRetargetTheRecordId) {
  // With no bindings, getMultiple falls back to the model's createdAt variable, newest first, with
  // no limit and a record id aimed at the item model.
  auto plain = requestOf(*read(holderJSON("getMultiple")));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->sortBy().path, createdAtOf(item));  // the default order
  EXPECT_FALSE(plain->sortBy().ascending);
  EXPECT_FALSE(plain->limitResults());
  EXPECT_EQ(plain->firebaseUniqueIdRequestParameter()->backendModelUniqueId(), item->uniqueId());

  // Trace: sortBy "<title id>-true" gives path title and ascending; nestedPathInfo "<person
  // id>-VXVariable_inner" gives model person and path VXVariable_inner; limitResults 12 gives 12.
  auto holder =
      read(holderJSON("getMultiple", "\"requestParameters\":{\"sortBy\":{\"staticValue\":\"" + title +
                                         "-true\"},\"nestedPathInfo\":{\"staticValue\":\"" + person->uniqueId() +
                                         "-VXVariable_inner\"},\"limitResults\":{"
                                         "\"staticValue\":12}}"));
  auto request = requestOf(*holder);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->sortBy().path, title);
  EXPECT_TRUE(request->sortBy().ascending);
  EXPECT_EQ(request->limitResults(), 12u);
  EXPECT_EQ(request->nestedPathInfo(), (Request::NestedPathInfo{person->uniqueId(), "VXVariable_inner"}));
  // Re-targeted after the bindings were read, and the record id read with
  // them is kept.
  EXPECT_EQ(request->firebaseUniqueIdRequestParameter()->backendModelUniqueId(), person->uniqueId());
  EXPECT_FALSE(request->isFullyImplemented());  // nested, without a record id

  // getOne with both a record id "p1" and a nesting: the parameter is retargeted to the person
  // model and keeps the binding read from the archive. On a live request, setNestedPathInfo
  // unbinds it instead.
  auto getOne = requestOf(
      *read(holderJSON("getOne",
                       "\"requestParameters\":{\"firebaseUniqueId\":{\"staticValue\":\"p1\"},\"nestedPathInfo\":{"
                       "\"staticValue\":\"" +
                           person->uniqueId() + "-VXVariable_inner\"}}")));
  ASSERT_TRUE(getOne);
  EXPECT_EQ(getOne->firebaseUniqueIdRequestParameter()->backendModelUniqueId(), person->uniqueId());
  EXPECT_EQ(binding(*getOne, "firebaseUniqueId"), "{\"staticValue\":\"p1\"}");
}

TEST_F(BackendArchive, ConditionTreeIsReadWrittenAndChecked) {
  // One condition bound to the constant "Lamp", so the holder counts as complete.
  auto holder = read(holderJSON("getMultiple", "\"editableAndLocalGroup\":" + treeJSON(true)));
  auto request = requestOf(*holder);
  ASSERT_TRUE(request);
  ASSERT_TRUE(request->editableAndLocalGroup());
  EXPECT_TRUE(holder->isFullyImplemented());
  const std::string first = written(*holder);
  EXPECT_NE(first.find("\"editableAndLocalGroup\":" + treeJSON(true)), std::string::npos) << first;
  // The tree round-trips: the second write equals the first.
  EXPECT_EQ(written(*read(first)), first);

  // The same tree without "binded" still reads, but completeness fails on the unbound condition.
  auto unbound = read(holderJSON("getMultiple", "\"editableAndLocalGroup\":" + treeJSON(false)));
  ASSERT_TRUE(requestOf(*unbound));
  EXPECT_FALSE(unbound->isFullyImplemented());  // its one condition is unbound

  // Anything but an object is no tree, without a word.
  for (const char* notATree : {"[]", "\"tree\"", "3", "null"}) {
    // A list, a text, a number and null each read as no tree. The request is still made, no
    // refusal is logged (checked after the loop), and the key is not written back.
    auto plain = read(holderJSON("getMultiple", std::string("\"editableAndLocalGroup\":") + notATree));
    ASSERT_TRUE(requestOf(*plain)) << notATree;
    EXPECT_FALSE(requestOf(*plain)->editableAndLocalGroup()) << notATree;
    EXPECT_EQ(written(*plain).find("editableAndLocalGroup"), std::string::npos) << notATree;
  }
  EXPECT_FALSE(log->contains(Level::Error, "has no request"));
}

// Every refusal keeps the holder, logs a read error with its reason, leaves no request, and writes
// back the keys it read unchanged.
TEST_F(BackendArchive, RefusedHoldersAreReadErrorsWithoutARequest) {
  // One refusal: a name for the trace, a function that builds the holder text, and the tail of the
  // logged error.
  struct Case {
    std::string name;
    std::function<std::string()> json;
    std::string logged;  // after "The data request <id> has no request: "
  };
  // A holder with any "extraInfoDict" text and autoStartRequestWhenViewDidLoad true, for cases
  // where holderJSON's fixed model id and mode will not do.
  auto withExtraInfo = [&](const std::string& extraInfo) {
    return std::string("{\"class\":\"HandleDataRequestHelper\",\"uniqueId\":\"") + kHolderId +
           "\",\"type\":\"vxBackend\",\"extraInfoDict\":" + extraInfo + ",\"autoStartRequestWhenViewDidLoad\":true}";
  };
  // A holder of the given mode whose "requestParameters" object holds the given bindings.
  auto bound = [&](const std::string& mode, const std::string& bindings) {
    return holderJSON(mode, "\"requestParameters\":{" + bindings + "}");
  };
  const std::string model = item->uniqueId();
  // Reasons covered: the shape of extraInfoDict; its model id and mode, matched exactly, so
  // "GetOne" fails; a model the application does not know; sortBy and nestedPathInfo that are not
  // constants of the right form; limits that are not unsigned integers; and bindings, responses or
  // trees that cannot be read. Where the reason quotes the bad value, the value ends the message;
  // for unreadable parts only the start is matched.
  const std::vector<Case> cases = {
      {"no extraInfoDict", [&] { return withExtraInfo("null"); }, "\"extraInfoDict\" is not an object"},
      {"extraInfoDict a list", [&] { return withExtraInfo("[]"); }, "\"extraInfoDict\" is not an object"},
      {"no model id", [&] { return withExtraInfo("{\"requestMode\":\"getOne\"}"); },
       "\"extraInfoDict\" \"backendModelUniqueId\" is not a text"},
      {"model id a number", [&] { return withExtraInfo("{\"backendModelUniqueId\":7,\"requestMode\":\"getOne\"}"); },
       "\"extraInfoDict\" \"backendModelUniqueId\" is not a text"},
      {"no mode", [&] { return withExtraInfo("{\"backendModelUniqueId\":\"" + model + "\"}"); },
       "\"extraInfoDict\" \"requestMode\" is not a text"},
      {"unknown mode", [&] { return holderJSON("fetchAll"); },
       "\"extraInfoDict\" \"requestMode\" names no request mode: \"fetchAll\""},
      {"mode in another case", [&] { return holderJSON("GetOne"); },
       "\"extraInfoDict\" \"requestMode\" names no request mode: \"GetOne\""},
      {"unknown model",
       [&] { return withExtraInfo("{\"backendModelUniqueId\":\"VXBackendModel_gone\",\"requestMode\":\"getOne\"}"); },
       "\"extraInfoDict\" \"backendModelUniqueId\" names no backend model of the application: "
       "\"VXBackendModel_gone\""},
      {"order without direction",
       [&] { return bound("getMultiple", "\"sortBy\":{\"staticValue\":\"" + title + "\"}"); },
       "\"sortBy\" is not a text made of a variable path, \"-\" and \"true\" or \"false\""},
      {"order with another word",
       [&] { return bound("getMultiple", "\"sortBy\":{\"staticValue\":\"" + title + "-up\"}"); },
       "\"sortBy\" is not a text made of a variable path, \"-\" and \"true\" or \"false\""},
      {"order from a variable",
       [&] { return bound("getMultiple", "\"sortBy\":{\"modelVariablePath\":\"VXVariable_order\"}"); },
       "\"sortBy\" is not bound to a constant"},
      {"nesting of one piece",
       [&] { return bound("getOne", "\"nestedPathInfo\":{\"staticValue\":\"--" + model + "-\"}"); },
       "\"nestedPathInfo\" is not a text made of a model unique id, \"-\" and a nested path"},
      {"nesting a number", [&] { return bound("getMultiple", "\"nestedPathInfo\":{\"staticValue\":3}"); },
       "\"nestedPathInfo\" is not a text made of a model unique id, \"-\" and a nested path"},
      {"nesting from a view", [&] { return bound("getOne", "\"nestedPathInfo\":{\"vxViewUniqueId\":\"VXLabel_L\"}"); },
       "\"nestedPathInfo\" is not bound to a constant"},
      {"limit a text", [&] { return bound("getMultiple", "\"limitResults\":{\"staticValue\":\"ten\"}"); },
       "\"limitResults\" is not an unsigned integer"},
      {"negative limit", [&] { return bound("getMultiple", "\"limitResults\":{\"staticValue\":-1}"); },
       "\"limitResults\" is not an unsigned integer"},
      {"unreadable binding", [&] { return bound("delete", "\"firebaseUniqueId\":{\"nothingKnown\":1}"); },
       "\"requestParameters\" \"firebaseUniqueId\" cannot be read: Cannot created BindableValuePlaceholderEnum "
       "using: "},
      {"unreadable response binding",
       [&] {
         // Response bindings are read too: one unreadable placeholder under "On Success" refuses
         // the whole holder, and the message names that response.
         return holderJSON("delete",
                           "\"responses\":{\"On Success\":{\"responseParameters\":{\"success\":{"
                           "\"nothingKnown\":1}}}}");
       },
       "\"responses\" \"On Success\" cannot be read: Cannot created BindableValuePlaceholderEnum using: "},
      {"tree without its key", [&] { return holderJSON("getMultiple", "\"editableAndLocalGroup\":{\"groups\":[]}"); },
       "\"editableAndLocalGroup\" cannot be read: "},
      {"tree with an unknown compare mode",
       [&] {
         // A condition with the unknown compare mode "string-near" is refused just like a tree
         // without "nestedGroups"; both share one message prefix.
         return holderJSON("getMultiple",
                           "\"editableAndLocalGroup\":{\"nestedGroups\":[{\"nestedGroups\":[{"
                           "\"editableConditions\":[{\"path\":\"" +
                               title + "\",\"compareMode\":\"string-near\"}]}]}]}");
       },
       "\"editableAndLocalGroup\" cannot be read: "},
  };
  // SCOPED_TRACE names the case on each failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string json = c.json();
    Ref<HandleDataRequestHelper> holder;
    // Reading must not throw in any case; a holder is built every time.
    ASSERT_NO_THROW(holder = read(json));
    EXPECT_FALSE(holder->dataRequest());
    // On failure, prints the last logged line, or "(nothing logged)".
    EXPECT_TRUE(
        log->contains(Level::Error, std::string("The data request ") + kHolderId + " has no request: " + c.logged))
        << (log->lines().empty() ? "(nothing logged)" : log->lines().back().message);
    // Starting a holder that has no request must not throw, and such a holder is never complete.
    EXPECT_NO_THROW(holder->startRequest());
    EXPECT_FALSE(holder->isFullyImplemented());
    // The archive goes back as it was read: nothing of it is lost.
    Ref<NSDictionary> original = parse(json);
    Ref<NSMutableDictionary> back = holder->jsonDictionary();
    for (const char* key : {"type", "extraInfoDict", "requestParameters", "responses", "editableAndLocalGroup"})
      EXPECT_EQ(jsonText(back->objectForKey(key)), jsonText(original->objectForKey(key))) << key;
  }
}

// Reading a backend request needs both a current application and the holder's screen; each absence
// is a logged refusal.
TEST_F(BackendArchive, ReadingNeedsTheApplicationAndTheScreen) {
  // The current application is cleared for one read, then restored so that the second read fails
  // only because its screen is null.
  VXApplication::setCurrent(nullptr);
  EXPECT_FALSE(read(holderJSON("getOne"))->dataRequest());
  EXPECT_TRUE(log->contains(Level::Error, std::string("The data request ") + kHolderId +
                                              " has no request: a backend request cannot be read without a current "
                                              "application"));
  VXApplication::setCurrent(app);

  // Built directly with a null screen, bypassing read().
  auto orphan = HandleDataRequestHelper::helperWithJSONDictionary(parse(holderJSON("getOne")), nullptr);
  EXPECT_FALSE(orphan->dataRequest());
  EXPECT_TRUE(log->contains(Level::Error, "has no request: a backend request needs the holder's screen"));
}

// getMultiple needs the model's createdAt for its default order; other modes do not.
TEST_F(BackendArchive, AListOfAModelWithoutCreationTimeIsRefused) {
  auto bare = VXBackendModel::backendModel();
  // A new backend model carries createdAt, as createdAtOf relies on for the fixture's models;
  // removing it leaves getMultiple nothing to sort by.
  bare->removeVariableWithName("createdAt");
  // Registered so that the refusal is about createdAt and not about an unknown model id.
  archive->setBackendModel(bare);
  const std::string json = holderJSON("getMultiple");
  // The item id occurs once in holderJSON's text, so replacing that occurrence aims the holder at
  // the bare model.
  const size_t at = json.find(item->uniqueId());
  auto list = read(std::string(json).replace(at, item->uniqueId().size(), bare->uniqueId()));
  EXPECT_FALSE(list->dataRequest());
  EXPECT_TRUE(log->contains(Level::Error,
                            "has no request: \"extraInfoDict\" \"backendModelUniqueId\" names a backend "
                            "model without \"createdAt\": \"" +
                                bare->uniqueId() + "\""));
  // Other modes have no order and read.
  const std::string one = holderJSON("getOne");
  // The same swap for getOne, which reads, since it has no order to set.
  EXPECT_TRUE(requestOf(
      *read(std::string(one).replace(one.find(item->uniqueId()), item->uniqueId().size(), bare->uniqueId()))));
}

// setBackendModel replaces the request only while the holder has a screen.
TEST_F(BackendArchive, SettingAModelAndModeReplacesTheRequestWhileTheScreenLives) {
  auto holder = read(holderJSON("getOne"));
  // Replaces the getOne request with a create request on the person model, parented to the
  // holder's screen.
  HandleDataRequestHelperBackendArchiveConformance::setBackendModel(*holder, *person, Mode::create);
  auto request = requestOf(*holder);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->requestMode(), Mode::create);
  EXPECT_EQ(request->backendModelUniqueId(), person->uniqueId());
  EXPECT_EQ(request->parentVc(), screen);

  // With the screen cleared, the second call is ignored and the same request object stays.
  holder->setParentVc(nullptr);
  HandleDataRequestHelperBackendArchiveConformance::setBackendModel(*holder, *item, Mode::logout);
  EXPECT_EQ(holder->dataRequest(), request);  // nothing happens without a screen
}

// The holder answers the archive protocol through selectors sent by name.
TEST_F(BackendArchive, TheHolderAnswersTheArchiveProtocolByItsSelectors) {
  auto holder = read(holderJSON("getMultiple"));
  ASSERT_TRUE(holder->conformsToProtocol(objc::protocol("HandleDataRequestHelperBackendArchive")));
  // Nil while the request holds no tree.
  EXPECT_FALSE(objc::send<id>(holder, "jsonDictionaryForEditableAndLocalGroup"));
  // Once a tree is set, the selector returns the same JSON that the tree writes itself.
  requestOf(*holder)->setEditableAndLocalGroup(std::make_shared<BackendSearchEditableAndLocal>(item));
  EXPECT_EQ(jsonText(objc::send<id>(holder, "jsonDictionaryForEditableAndLocalGroup")),
            jsonText(requestOf(*holder)->editableAndLocalGroup()->jsonDictionary()));

  // Reading a new archive into the existing holder replaces its request, here with an update
  // request whose record id is "r".
  objc::send<void>(holder, "initWithJSONDictionaryForBackendWithJsonDictionary:",
                   parse(holderJSON("update", "\"requestParameters\":{\"firebaseUniqueId\":{\"staticValue\":\"r\"}}")));
  ASSERT_TRUE(requestOf(*holder));
  EXPECT_EQ(requestOf(*holder)->requestMode(), Mode::update);
  // The record id is aimed elsewhere by hand; updateFirebaseIdRequestParameter then aims it back
  // at the request's own model, since there is no nesting.
  requestOf(*holder)->firebaseUniqueIdRequestParameter()->setBackendModelUniqueId("VXBackendModel_elsewhere");
  objc::send<void>(holder, "updateFirebaseIdRequestParameter");
  EXPECT_EQ(requestOf(*holder)->firebaseUniqueIdRequestParameter()->backendModelUniqueId(), item->uniqueId());
}

// A whole application archive is read, its screen's requests are started, and the screen writes
// them back.
TEST_F(BackendArchive, AnAppsScreenReadsStartsAndWritesBackItsBackendRequests) {
  // Two holders. LIST is a complete getMultiple sorted by title ascending, limited to 2 and
  // filtered by a "string-startsWith" condition bound to "La". BROKEN has the unknown mode "list"
  // and is set to start when the view loads.
  const std::string holders =
      R"([{"class":"HandleDataRequestHelper","uniqueId":"HandleDataRequestHelper_LIST","type":"vxBackend",)"
      R"("extraInfoDict":{"backendModelUniqueId":"VXBackendModel_ITEM","requestMode":"getMultiple"},)"
      R"("autoStartRequestWhenViewDidLoad":false,"autoShowInProgressSpinner":false,)"
      R"("requestParameters":{"sortBy":{"staticValue":"VXVariable_TITLE-true"},"limitResults":{"staticValue":2}},)"
      R"("editableAndLocalGroup":{"nestedGroups":[{"nestedGroups":[{"editableConditions":[{"path":"VXVariable_TITLE",)"
      R"("compareMode":"string-startsWith","binded":{"staticValue":"La"}}]}]}]}},)"
      R"({"class":"HandleDataRequestHelper","uniqueId":"HandleDataRequestHelper_BROKEN","type":"vxBackend",)"
      R"("extraInfoDict":{"backendModelUniqueId":"VXBackendModel_ITEM","requestMode":"list"},)"
      R"("autoStartRequestWhenViewDidLoad":true}])";
  // One backend model, Item, with id, name, createdAt, updatedAt and title, and one screen, List,
  // that carries the holders above and is the launch screen.
  const std::string text =
      R"({"class":"VXApplication","uniqueId":"VXApplication_REQUESTS","displayName":"Requests",)"
      R"("archivedBackendModelsIndexer":{"VXBackendModel_ITEM":{"class":"VXBackendModel","uniqueId":"VXBackendModel_ITEM",)"
      R"("displayName":"Item","functionUniqueIds":[],"protocolUniqueIds":[],"variablesSet":[)"
      R"({"class":"VXVariable","uniqueId":"VXVariable_ID","displayName":"id","variableClass":"NSString"},)"
      R"({"class":"VXVariable","uniqueId":"VXVariable_NAME","displayName":"name","variableClass":"NSString"},)"
      R"({"class":"VXVariable","uniqueId":"VXVariable_CREATED","displayName":"createdAt","variableClass":"NSDate"},)"
      R"({"class":"VXVariable","uniqueId":"VXVariable_UPDATED","displayName":"updatedAt","variableClass":"NSDate"},)"
      R"({"class":"VXVariable","uniqueId":"VXVariable_TITLE","displayName":"title","variableClass":"NSString"}]}},)"
      R"("archivedViewControllersIndexer":{"VXViewController_LIST":{"class":"VXViewController",)"
      R"("uniqueId":"VXViewController_LIST","displayName":"List","functionUniqueIds":[],"protocolUniqueIds":[],)"
      R"("variablesSet":[],"handleDataRequestHelpersArray":)" +
      holders +
      R"(,"rootVXView":{"class":"VXView","uniqueId":"VXView_ROOT","displayName":"Root","frame":"{{0, 0}, {390, 844}}",)"
      R"("alpha":1,"contentMode":0,"hidden":false,"tag":0,"userInteractionEnabled":true,"masksToBounds":false}}},)"
      R"("applicationInfoHelper":{"CFBundleName":"Requests","LaunchSegueVcUniqueId":"VXViewController_LIST"}})";
  // ArchiveHelper builds the application from the text.
  ArchiveHelper helper;
  Ref<VXApplication> application = helper.vxApplication(text);
  ASSERT_TRUE(application);
  // Made current in place of the fixture's application for the rest of the test.
  VXApplication::setCurrent(application);
  auto screen =
      cast<VXViewController>(application->archivedViewControllersIndexer()->getViewController("VXViewController_LIST"));
  ASSERT_TRUE(screen);
  ASSERT_TRUE(screen->handleDataRequestHelpersArray());
  // Both holders are kept in archive order, the refused one included.
  const auto& read = *screen->handleDataRequestHelpersArray();
  ASSERT_EQ(read.size(), 2u);
  auto list = cast<Request>(read[0]->dataRequest());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->requestMode(), Mode::getMultiple);
  EXPECT_EQ(list->sortBy().path, "VXVariable_TITLE");
  EXPECT_EQ(list->limitResults(), 2u);
  EXPECT_TRUE(list->editableAndLocalGroup());
  EXPECT_TRUE(read[0]->isFullyImplemented());
  // The broken holder is kept without a request, and its reason is logged under its own id.
  EXPECT_FALSE(read[1]->dataRequest());
  EXPECT_TRUE(log->contains(Level::Error,
                            "The data request HandleDataRequestHelper_BROKEN has no request: "
                            "\"extraInfoDict\" \"requestMode\" names no request mode: \"list\""));

  // Both start through the screen without stopping; both go back as read.
  EXPECT_NO_THROW(screen->startRequestOfHandleDataRequestHelperWithUniqueId("HandleDataRequestHelper_LIST"));
  // BROKEN is set to start on view load and has no request; starting must pass over it without
  // throwing.
  EXPECT_NO_THROW(screen->startRequestsThatStartWhenViewDidLoad());
  // The written holders are compared with the originals as objects, so key order does not matter
  // here, unlike in the text checks earlier.
  Ref<NSArray> original = cast<NSArray>(NSJSONSerialization::JSONObjectWithData(holders));
  auto written = cast<NSArray>(screen->jsonDictionary()->objectForKey("handleDataRequestHelpersArray"));
  ASSERT_TRUE(written);
  ASSERT_EQ(written->count(), 2u);
  for (size_t i = 0; i < 2; ++i)
    EXPECT_TRUE(isEqualObjects(written->objectAtIndex(i), original->objectAtIndex(i)))  // keys in any order
        << jsonText(written->objectAtIndex(i));
}

}  // namespace

}  // namespace BackendDataRequestArchiveTests
