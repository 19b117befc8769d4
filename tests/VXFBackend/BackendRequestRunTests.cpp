// Running backend data requests against the embedded store: the record
// modes' reads and writes, their responses and the errors' responses.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendUserAuthManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Search/BackendSearchEditableGroup.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRequestRunTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using Request = HandleDataRequestHelperDataRequestVXBackend;
using Mode = Request::RequestMode;
using Binding = BindableValuePlaceholderEnum;
using Level = VXFLog::LogLevel;

// Wraps a std::string as an NSString for static bindings.
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// The JSON of one entry of a stored object, "null" when absent.
std::string entryOf(const std::string& json, const std::string& key) {
  // Unparsable JSON, or an object without the key, both give "null", matching what the store reads
  // for an absent path.
  auto value = DatabaseValue::fromJSON(json);
  const DatabaseValue* entry = value ? value->child(key) : nullptr;
  return entry ? entry->toJSON() : "null";
}

/// An application with a backend project: "Item" (text "title", int
/// "score", a list of "Person" as "tags", linked back by the person's list
/// "items") and "Person" (text "label"); a screen whose variables take
/// every response value of a request.
class RequestRunTest : public BackendProjectTest {
 protected:
  // `title`, `score`, `tags` and `items` keep the fields' unique ids, because stored records and
  // relationship paths are keyed by those ids rather than by display names.
  RequestRunTest() {
    app = application("request-run");
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    title = field(item, "title", VXVariable::variableWithClass(NSString::staticClass()));
    score = field(item, "score", VXVariable::variableWithClass(IntNumber::staticClass()));
    tags = field(item, "tags", VXVariable::arrayVariableOfVXObjectUniqueId(person->uniqueId()));
    field(person, "label", VXVariable::variableWithClass(NSString::staticClass()));
    items = field(person, "items", VXVariable::arrayVariableOfVXObjectUniqueId(item->uniqueId()));
    archive->setBackendModel(item);
    archive->setBackendModel(person);
    // The schema manager is told that "tags" and "items" are the two sides of one many-to-many
    // relationship between Item and Person.
    VXApplicationBackendHelpers::backendModelsSchemaManager(*app)->setCurrentRelationshipInfos(
        {BackendRelationshipInfo::infoWith(item->uniqueId(), person->uniqueId(), tags, items,
                                           BackendRelationshipInfo::RelationshipType::manyToMany)});
    // The application is made current so requests can find their managers. The destructor clears
    // it again.
    VXApplication::setCurrent(app);
    db = database(app);
  }
  ~RequestRunTest() override { VXApplication::setCurrent(nullptr); }

  // The display name is set before the variable is added to the model, and the returned id is what
  // the store uses as the field's key.
  static std::string field(const Ref<VXBackendModel>& model, const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }

  /// A request of the model in the mode whose every response value lands
  /// in a screen variable named "<response>/<value>".
  Ref<Request> request(const Ref<VXBackendModel>& model, Mode mode) {
    auto made = Request::requestWithBackendModel(*model, mode, screen);
    // The progress spinner is turned off, so running the request shows no spinner on the screen.
    made->setAutoShowInProgressSpinner(false);
    for (const auto& response : made->responses())
      for (const auto& parameter : response->responseParameters()) {
        auto target = VXVariable::variableWithClass(NSObject::staticClass());
        // A screen holds one variable of a name: each request's are its own.
        const std::string name = response->displayName() + "/" + parameter->displayName();
        // The prefix is the number of requests already recorded in `targets`. The unprefixed
        // "<response>/<value>" name stays the lookup key.
        target->setDisplayName(std::to_string(targets.size()) + " " + name);
        screen->setVariable(target);
        targets[made.get()][name] = target;
        // Each response value is bound to write into its screen variable, so received() can read
        // what the request answered.
        parameter->bindWithBindableValuePlaceholder(Binding(Binding::ModelVariablePath{target->uniqueId()}));
      }
    return made;
  }
  // Only the first parameter with the name is bound. With none, FAIL() records a fatal failure and
  // returns from this helper only.
  static void bind(const Ref<Request>& request, const std::string& parameterName, const id& value) {
    for (const auto& parameter : request->requestParameters())
      if (parameter->displayName() == parameterName) {
        parameter->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{value}));
        return;
      }
    FAIL() << "no parameter " << parameterName;
  }
  /// What the request's screen variable "<response>/<value>" received
  /// (then forgets it).
  id received(const Ref<Request>& from, const std::string& name) {
    // operator[] leaves an empty entry for an unknown name, so a response value that was never
    // bound reads as null.
    Ref<VXVariable> variable = targets[from.get()][name];
    if (!variable) return nullptr;
    id value = variable->value();
    // Clearing the value means a later run of the same request shows only what that run answered.
    variable->setValue(nullptr);
    return value;
  }
  std::string receivedText(const Ref<Request>& from, const std::string& name) {
    id value = received(from, name);
    return value ? value->description() : "(none)";
  }
  /// The "title" of each model of a list, in order.
  std::vector<std::string> titlesOf(const id& list) {
    std::vector<std::string> titles;
    // A value that is not an array gives no titles. An element that is not a model, or has no
    // title value, gives "(none)".
    if (auto models = cast<NSArray>(list))
      for (const id& each : models->objects()) {
        auto model = cast<VXBackendModel>(each);
        id value = model ? model->getVariableWithName("title")->value() : nullptr;
        titles.push_back(value ? value->description() : "(none)");
      }
    return titles;
  }
  /// Creates an item through a create request; answers its id.
  std::string createItem(const std::string& itemTitle, int itemScore) {
    auto create = request(item, Mode::create);
    bind(create, "title", text(itemTitle));
    bind(create, "score", IntNumber::numberWithInteger(itemScore));
    create->startRequest();
    settle();
    // The new record comes from the "New Record" value of the "On Success" response, and its id is
    // its "id" field's value as text.
    auto model = cast<VXBackendModel>(received(create, "On Success/New Record"));
    if (!model) return "(not created)";
    return model->getVariableWithName("id")->value()->description();
  }
  // Records are stored at "data/<model id>/<record id>".
  std::string storedItem(const std::string& id) { return stored(db, "data/" + item->uniqueId() + "/" + id); }

  Ref<VXApplication> app;
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> item = VXBackendModel::backendModel();
  Ref<VXBackendModel> person = VXBackendModel::backendModel();
  std::string title, score, tags, items;
  Ref<FIRDatabase> db;
  Ref<VXViewController> screen = VXViewController::screen();
  // Screen variables are keyed by the request object's address and then by "<response>/<value>".
  std::map<const Request*, std::map<std::string, Ref<VXVariable>>> targets;
};

TEST_F(RequestRunTest, CreateReadUpdateAndDeleteARecordThroughItsResponses) {
  const std::string id = createItem("alpha", 1);
  ASSERT_NE(id, "(not created)");
  // The stored JSON holds the title under the "title" field's unique id.
  EXPECT_NE(storedItem(id).find("\"" + title + "\":\"alpha\""), std::string::npos) << storedItem(id);
  EXPECT_TRUE(log->contains(Level::Debug, "Backend - startRequest - create"));

  auto getOne = request(item, Mode::getOne);
  bind(getOne, "firebaseUniqueId", text(id));
  getOne->startRequest();
  settle();
  auto read = cast<VXBackendModel>(received(getOne, "On Success/record"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->getVariableWithName("title")->value()->description(), "alpha");

  // A record received earlier names itself by its "id".
  auto byModel = request(item, Mode::getOne);
  // A model can be bound in place of a text id; the request takes the id from its "id" field.
  bind(byModel, "firebaseUniqueId", read);
  byModel->startRequest();
  settle();
  EXPECT_TRUE(received(byModel, "On Success/record"));

  // An update binding an empty value clears that field; unbound fields stay.
  auto update = request(item, Mode::update);
  bind(update, "firebaseUniqueId", text(id));
  // A null static value clears "title". "score" keeps its stored 1 because it was left unbound.
  bind(update, "title", nullptr);
  update->startRequest();
  settle();
  auto updated = cast<VXBackendModel>(received(update, "On Success/Updated Record"));
  ASSERT_TRUE(updated);
  EXPECT_EQ(storedItem(id).find(title), std::string::npos) << storedItem(id);
  EXPECT_NE(storedItem(id).find("\"" + score + "\":1"), std::string::npos) << storedItem(id);

  auto remove = request(item, Mode::delete_);
  bind(remove, "firebaseUniqueId", text(id));
  remove->startRequest();
  settle();
  // The delete answers "success" with a value whose text is "1".
  EXPECT_EQ(receivedText(remove, "On Success/success"), "1");
  EXPECT_EQ(storedItem(id), "null");

  // Rerunning the first read after the delete answers "When Not Found" instead of "On Success".
  getOne->startRequest();
  settle();
  EXPECT_FALSE(received(getOne, "On Success/record"));
  EXPECT_EQ(receivedText(getOne, "When Not Found/error"), "Record not found.");
}

TEST_F(RequestRunTest, ARecordIdThatNamesNoSingleRecordAnswersWrongFilterValueAndTouchesNothing) {
  const std::string kept = createItem("kept", 2);
  const std::string before = stored(db, "");
  struct Case {
    const char* what;
    id value;
  };
  // Every case is a value that names no single record: missing, empty, a path, characters such as
  // '.', '#', '$', '[', ']' or a control character, or a number instead of text.
  const std::vector<Case> cases = {
      {"unbound", nullptr},
      {"empty", text("")},
      {"a path", text(kept + "/" + title)},
      {"a dot", text("a.b")},
      {"a hash", text("a#b")},
      {"a dollar", text("a$b")},
      {"brackets", text("a[b]")},
      {"a control character", text("a\x01"
                                   "b")},
      {"a number", IntNumber::numberWithInteger(3)},
  };
  for (const Mode mode : {Mode::getOne, Mode::update, Mode::delete_, Mode::getMultiple}) {
    for (const auto& each : cases) {
      auto run = request(item, mode);
      // A list read is given a nested path under Item's "list", so the bound id names the parent
      // record being filtered on.
      if (mode == Mode::getMultiple) run->setNestedPathInfo(Request::NestedPathInfo{item->uniqueId(), "list"});
      // An update gets a valid title, so only the record id can cause the error.
      if (mode == Mode::update) bind(run, "title", text("changed"));
      if (each.value) bind(run, "firebaseUniqueId", each.value);
      run->startRequest();
      settle();
      EXPECT_EQ(receivedText(run, "When Wrong Filter Value/error"), "Record used to filter results has no value.")
          << Request::rawValue(mode) << ": " << each.what;
    }
  }
  // No mode wrote anything for any bad id: the whole store is unchanged.
  EXPECT_EQ(stored(db, ""), before);
  EXPECT_TRUE(log->contains(Level::Error, "Backend - Bind value error"));
}

// Scores r1=1, r2=7, r3=9 and r4=6 ascending give r1, r4, r2, r3. Descending with limit 2 keeps 9
// and 7, giving r3 and r2.
TEST_F(RequestRunTest, GetMultipleWithoutATreeSortsAndLimitsInTheStore) {
  for (const auto& [name, value] : std::vector<std::pair<std::string, int>>{{"r1", 1}, {"r2", 7}, {"r3", 9}, {"r4", 6}})
    createItem(name, value);
  auto list = request(item, Mode::getMultiple);
  list->setSortBy({score, true});
  list->startRequest();
  settle();
  EXPECT_EQ(titlesOf(received(list, "On Success/records")), (std::vector<std::string>{"r1", "r4", "r2", "r3"}));

  list->setSortBy({score, false});
  list->setLimitResults(2);
  list->startRequest();
  settle();
  EXPECT_EQ(titlesOf(received(list, "On Success/records")), (std::vector<std::string>{"r3", "r2"}));
}

TEST_F(RequestRunTest, GetMultipleWithATreeSortsAndLimitsTheCombinedRecords) {
  for (const auto& [name, value] :
       std::vector<std::pair<std::string, int>>{{"alpha", 1}, {"beta", 7}, {"Alpine", 9}, {"gamma", 6}, {"alps", 3}})
    createItem(name, value);
  // [name starts with "al" (any case) OR score > 8] AND [score >= 3]
  auto condition = [](const std::string& path, const std::string& mode, const std::string& valueJSON) {
    return "{\"editableConditions\":[{\"path\":\"" + path + "\",\"compareMode\":\"" + mode +
           "\",\"binded\":{\"staticValue\":" + valueJSON + "}}]}";
  };
  // The outer groups are ANDed and the inner conditions ORed. alpha(1), Alpine(9) and alps(3)
  // match "al" in any case, and Alpine also has score > 8. Score >= 3 then keeps Alpine and alps,
  // so sorting ascending gives alps (3) then Alpine (9).
  const std::string tree = "{\"nestedGroups\":[{\"nestedGroups\":[" +
                           condition(title, "string-startsWithCaseInsensitive", "\"al\"") + "," +
                           condition(score, "int-greaterThan", "8") + "]},{\"nestedGroups\":[" +
                           condition(score, "int-greaterThanOrEqual", "3") + "]}]}";
  auto json = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(tree));
  ASSERT_TRUE(json);
  auto list = request(item, Mode::getMultiple);
  list->setEditableAndLocalGroup(std::make_shared<BackendSearchEditableAndLocal>(*json, item));
  list->setSortBy({score, true});
  list->startRequest();
  settle();
  EXPECT_EQ(titlesOf(received(list, "On Success/records")), (std::vector<std::string>{"alps", "Alpine"}));

  for (const auto& [limit, expected] :
       std::vector<std::pair<NSUInteger, std::vector<std::string>>>{{1, {"alps"}}, {0, {}}}) {
    list->setLimitResults(limit);
    list->startRequest();
    settle();
    EXPECT_EQ(titlesOf(received(list, "On Success/records")), expected) << "limit " << limit;
  }
}

TEST_F(RequestRunTest, ACreateLinksItsListByAppendOrWithTheRecordAndAFailedLinkKeepsTheRecord) {
  auto personCreate = request(person, Mode::create);
  std::vector<std::string> people;
  for (const char* label : {"Ann", "Bo"}) {
    bind(personCreate, "label", text(label));
    personCreate->startRequest();
    settle();
    auto model = cast<VXBackendModel>(received(personCreate, "On Success/New Record"));
    ASSERT_TRUE(model);
    // The two person ids become the static elements bound to the item's "tags".
    people.push_back(model->getVariableWithName("id")->value()->description());
  }
  // Creates an item whose "tags" are bound to a list of the ids; answers the
  // run's request.
  auto createTagged = [&](const std::string& itemTitle, Binding::ArrayUpdateType updateType,
                          const std::vector<std::string>& ids) {
    auto create = request(item, Mode::create);
    bind(create, "title", text(itemTitle));
    std::vector<Binding> elements;
    for (const auto& each : ids) elements.emplace_back(Binding::StaticValue{text(each)});
    for (const auto& parameter : create->requestParameters())
      if (parameter->displayName() == "tags")
        parameter->bindWithBindableValuePlaceholder(Binding(Binding::Array{updateType, elements}));
    create->startRequest();
    settle();
    return create;
  };
  // Links are stored at "relationships/<person model>/<item model>|<tags id>", with one entry per
  // item mapping each person id to true.
  const std::string linksPath = "relationships/" + person->uniqueId() + "/" + item->uniqueId() + "|" + tags;
  for (const auto updateType : {Binding::ArrayUpdateType::append, Binding::ArrayUpdateType::set}) {
    auto create = createTagged("tagged", updateType, people);
    auto model = cast<VXBackendModel>(received(create, "On Success/New Record"));
    ASSERT_TRUE(model) << Binding::rawValue(updateType);
    const std::string id = model->getVariableWithName("id")->value()->description();
    // Both update types store the same two links under the new item's id.
    EXPECT_EQ(entryOf(stored(db, linksPath), id), "{\"" + people[0] + "\":true,\"" + people[1] + "\":true}")
        << Binding::rawValue(updateType);
    // set writes the links with the record, so the record answered holds
    // them; append links the stored record afterwards.
    auto answered = cast<NSArray>(model->getVariableWithName("tags")->value());
    // With set, the answered record's "tags" holds both people. With append, it holds none, since
    // the links are written after the record.
    EXPECT_EQ(answered ? answered->count() : 0, updateType == Binding::ArrayUpdateType::set ? 2U : 0U)
        << Binding::rawValue(updateType);
  }
  // A link that cannot be written answers with its error; the record stays.
  const std::string before = stored(db, "data/" + item->uniqueId());
  // "a/b" cannot be written as a link key, so linking fails after the item has already been
  // stored.
  auto broken = createTagged("broken", Binding::ArrayUpdateType::append, {people[0], "a/b"});
  EXPECT_FALSE(received(broken, "On Success/New Record"));
  EXPECT_EQ(receivedText(broken, "On Error/error"), "An error has occured.");
  // The failed link still leaves "broken" among the stored items.
  EXPECT_NE(stored(db, "data/" + item->uniqueId()).find("broken"), std::string::npos);
}

TEST_F(RequestRunTest, StoreFailuresChooseTheirResponsesWithTheErrorsText) {
  const std::string id = createItem("kept", 2);
  auto offline = VXApplicationBackendHelpers::backendRecordsManager(*app)->backendOfflineHelper();
  offline->setOverridenIsOnline(false);
  for (const Mode mode : {Mode::create, Mode::update, Mode::delete_, Mode::getOne, Mode::getMultiple}) {
    auto run = request(item, mode);
    // Create and list modes take no record id; the other modes get the existing record's id.
    if (mode != Mode::create && mode != Mode::getMultiple) bind(run, "firebaseUniqueId", text(id));
    run->startRequest();
    settle();
    // Every mode answers "When Offline" with this text while the override says offline.
    EXPECT_EQ(receivedText(run, "When Offline/error"),
              "It appears you are offline. Please check your internet connection and try again.")
        << Request::rawValue(mode);
  }
  // std::nullopt removes the override, and the record created before going offline is still
  // stored.
  offline->setOverridenIsOnline(std::nullopt);
  EXPECT_NE(storedItem(id), "null");

  // An update of a record that is gone is a general error.
  auto update = request(item, Mode::update);
  // "gone" names no stored record. The update answers "On Error" and does not create that record.
  bind(update, "firebaseUniqueId", text("gone"));
  bind(update, "title", text("x"));
  update->startRequest();
  settle();
  EXPECT_EQ(receivedText(update, "On Error/error"), "An error has occured.");
  EXPECT_EQ(storedItem("gone"), "null");
}

/// The application's store, except that its single reads throw, as the
/// database client does with a call it refuses.
class ThrowingOneRead : public BackendRecordsManager {
 public:
  // Every single-record read throws an NSException instead of answering, while the other calls are
  // inherited unchanged.
  std::optional<uint64_t> getOneRecord(const std::string&, const std::string&, const std::optional<std::string>&,
                                       Observation, OneRecordCompletion) override {
    throw NSException(NSException::InvalidArgument, "child: refused");
  }
};

/// A user manager whose sign-in throws.
class ThrowingSignIn : public BackendUserAuthManager {
 public:
  // Every email sign-in throws a std::runtime_error.
  void signInWithEmail(const std::string&, const std::string&, SignInCompletion) override {
    throw std::runtime_error("refused");
  }
};

TEST_F(RequestRunTest, AStartThatThrowsAnythingButABindValueErrorEndsItsRunAndTheAppGoesOn) {
  const std::string recordId = createItem("kept", 2);
  // The real records manager is kept so it can be put back after the throwing one.
  Ref<BackendRecordsManager> store = VXApplicationBackendHelpers::backendRecordsManager(*app);
  VXApplicationBackendHelpers::setBackendRecordsManager(*app, std::make_shared<ThrowingOneRead>());
  auto getOne = request(item, Mode::getOne);
  bind(getOne, "firebaseUniqueId", text(recordId));
  // The exception does not leave startRequest(). It is logged as an unknown thrown error, not as a
  // bind value error.
  EXPECT_NO_THROW(getOne->startRequest());
  settle();
  EXPECT_TRUE(log->contains(Level::Error, "Unknown thrown error"));
  EXPECT_FALSE(log->contains(Level::Error, "Backend - Bind value error"));
  // The same request runs again once the store answers.
  VXApplicationBackendHelpers::setBackendRecordsManager(*app, store);
  getOne->startRequest();
  settle();
  // After the real store is restored, the same request object reads the record, so the earlier
  // throw left it able to run again.
  EXPECT_TRUE(cast<VXBackendModel>(received(getOne, "On Success/record")));

  // A mode that has "On Error" answers it.
  const auto users = VXApplicationExtraHelpersEnum(VXApplicationExtraHelpersEnum::backendUserAuthManager);
  id manager = app->backendUserAuthManager();
  // The auth manager is swapped for the throwing one only for the login run, and the original is
  // restored afterwards.
  users.setHelper(std::make_shared<ThrowingSignIn>(), *app);
  auto login = request(item, Mode::login);
  bind(login, "email", text("ann@example.com"));
  bind(login, "password", text("secret-1"));
  EXPECT_NO_THROW(login->startRequest());
  settle();
  // A sign-in that throws answers the login request's "On Error" with the general error text.
  EXPECT_EQ(receivedText(login, "On Error/error"), "An error has occured.");
  users.setHelper(manager, *app);

  // A broken invariant is no failure of the run: it still stops.
  VXApplication::setCurrent(nullptr);
  // With no current application, startRequest() throws BrokenInvariant instead of ending the run
  // quietly like the other throws.
  EXPECT_THROW(getOne->startRequest(), BrokenInvariant);
}

}  // namespace

}  // namespace BackendRequestRunTests
