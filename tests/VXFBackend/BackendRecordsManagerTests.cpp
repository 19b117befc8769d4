// The records manager's set-up: construction, the online test, the database
// references, the failure type and the test-only injection points.
#include <gtest/gtest.h>

#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Managers/Images/BackendImagesManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/BackendModelsSchemaManager.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendRecordsManagerTests {

namespace {

using BackendProjectFixture::BackendProjectTest;
using RecordsError = BackendRecordsManager::DatabaseError;
using ImagesError = BackendImagesManager::DatabaseError;

// A storage mock whose storageReference answers null. The injection test uses it only as a
// distinct non-null object, so it can compare the stored mock by pointer.
class NoStorage : public StorageMockProtocol {
 public:
  Ref<FIRStorageReference> storageReference() override { return nullptr; }
};

/// Two related models in an application's archive: an "Order" with a text
/// field "title", one "Customer" ("owner") and a list of customers
/// ("watchers"); a "Customer" with a text "label" and one "Order" ("last").
struct RelatedModels {
  // Members are initialised in declaration order before this body runs, so order and customer
  // already have unique ids when the relationship fields below point at them. The archive is given
  // to the application before the models are added to it.
  RelatedModels() {
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
    title = field(order, "title", VXVariable::variableWithClass(NSString::staticClass()));
    // A single relationship from Order to Customer, identified by the customer model's unique id.
    // Key paths step through it into Customer's fields.
    owner = field(order, "owner", VXVariable::variableWithVxObjectUniqueId(customer->uniqueId()));
    // The list form of the same relationship. Key paths through it reach Customer's fields just as
    // a single relationship does.
    watchers = field(order, "watchers", VXVariable::arrayVariableOfVXObjectUniqueId(customer->uniqueId()));
    label = field(customer, "label", VXVariable::variableWithClass(NSString::staticClass()));
    // Points back to Order. This closes a cycle, so a path such as owner|last|title can return to
    // the starting model.
    last = field(customer, "last", VXVariable::variableWithVxObjectUniqueId(order->uniqueId()));
    archive->setBackendModel(order);
    archive->setBackendModel(customer);
  }
  // Names the variable, attaches it to the model and returns its unique id. Key paths use that id
  // for every field that is not automatic.
  static std::string field(const Ref<VXBackendModel>& model, const std::string& name, Ref<VXVariable> variable) {
    variable->setDisplayName(name);
    model->setVariable(variable);
    return variable->uniqueId();
  }
  /// The unique id of an automatic field.
  static std::string automatic(const Ref<VXBackendModel>& model, const std::string& name) {
    // Automatic fields such as createdAt, id, name and updatedAt are not added through field().
    // Their ids are looked up by name on the model itself.
    return model->getVariableWithName(name)->uniqueId();
  }

  Ref<VXApplication> application = VXApplication::application();
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> order = VXBackendModel::backendModel();
  Ref<VXBackendModel> customer = VXBackendModel::backendModel();
  // The unique ids of the five fields added in the constructor. They are used to build key paths
  // and expected Firebase paths.
  std::string title, owner, watchers, label, last;
};

}  // namespace

// Checks the displayable text of every error case. It also checks that equality compares both the
// case and the images error that uploadImageFailed carries.
TEST(BackendRecordsManagerErrors, TextsAndEquality) {
  // Both image causes give the same text, so only equality and imagesError() can tell them apart.
  const std::pair<RecordsError, const char*> texts[] = {
      {RecordsError::uploadImageFailed(ImagesError::general), "Image upload failed."},
      {RecordsError::uploadImageFailed(ImagesError::generateDownloadUrlFailed), "Image upload failed."},
      {RecordsError::general(), "An error has occured."},
      {RecordsError::offline(), "It appears you are offline. Please check your internet connection and try again."},
      {RecordsError::notFound(), "Record not found."},
  };
  for (const auto& [error, text] : texts) EXPECT_EQ(error.displayableMessage(), text);
  // Shown through the core's protocol as well.
  const DisplayableError& shown = RecordsError::notFound();
  // The same text is reached through a DisplayableError reference, not only through the concrete
  // type.
  EXPECT_EQ(shown.displayableMessage(), "Record not found.");

  EXPECT_EQ(RecordsError::general(), RecordsError::general());
  EXPECT_NE(RecordsError::general(), RecordsError::offline());
  EXPECT_NE(RecordsError::general(), RecordsError::uploadImageFailed(ImagesError::general));
  EXPECT_EQ(RecordsError::uploadImageFailed(ImagesError::offline),
            RecordsError::uploadImageFailed(ImagesError::offline));
  // Two uploadImageFailed errors with different wrapped images errors are unequal.
  EXPECT_NE(RecordsError::uploadImageFailed(ImagesError::general),
            RecordsError::uploadImageFailed(ImagesError::generateDownloadUrlFailed));
  EXPECT_EQ(RecordsError::uploadImageFailed(ImagesError::general).imagesError(), ImagesError::general);
  // Cases other than uploadImageFailed carry no images error, so the accessor is empty.
  EXPECT_FALSE(RecordsError::general().imagesError());
}

// A new manager keeps its application and builds its own images manager for that same application.
// It starts with no observers and with none of the three overrides set.
TEST_F(BackendProjectTest, RecordsManagerConstruction) {
  auto app = application("records-made");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  EXPECT_EQ(manager->application(), app);
  ASSERT_TRUE(manager->backendImagesManager());
  EXPECT_EQ(manager->backendImagesManager()->application(), app);
  EXPECT_FALSE(manager->backendImagesManager()->overridenStorageMock());
  EXPECT_TRUE(manager->activeObserverDatabaseHandles().empty());
  EXPECT_FALSE(manager->overridenDatabase());
  EXPECT_FALSE(manager->overridenImmediateValidateRecordChange());
  // The manager refers to its application without owning it.
  std::weak_ptr<VXApplication> weak = app;
  app.reset();
  EXPECT_FALSE(weak.lock());

  // An images manager given is the one used.
  auto other = application("records-given");
  auto images = BackendImagesManager::managerWithApplication(other);
  // When an images manager is passed as the second argument, it is used as given instead of a new
  // one being built.
  EXPECT_EQ(BackendRecordsManager::managerWithApplication(other, images)->backendImagesManager(), images);
}

// isOnline follows the offline helper's connection state, including the override set on the
// helper.
TEST_F(BackendProjectTest, RecordsManagerIsOnlineAsItsConnectionState) {
  auto app = application("records-online");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  ASSERT_TRUE(manager->backendOfflineHelper());
  // With no override set, the helper reports online while tests run.
  EXPECT_TRUE(manager->isOnline());  // online under tests
  manager->backendOfflineHelper()->setOverridenIsOnline(false);
  EXPECT_FALSE(manager->isOnline());
  manager->backendOfflineHelper()->setOverridenIsOnline(true);
  EXPECT_TRUE(manager->isOnline());
}

TEST_F(BackendProjectTest, RecordsManagerReferences) {
  auto app = application("records-refs");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  // The root reference is at "/" and the data reference is the child "data". Both are in the
  // database the fixture gives this application.
  auto root = manager->rootDatabaseReference();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->database(), database(app));
  EXPECT_EQ(root->path().toString(), "/");
  auto data = manager->dataDatabaseReference();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->database(), database(app));
  EXPECT_EQ(data->key(), "data");
  EXPECT_EQ(data->path().toString(), "/data");
  // Each call builds a new reference object, so references from separate calls are different
  // pointers.
  EXPECT_NE(manager->rootDatabaseReference(), root);  // a new reference each time
}

TEST_F(BackendProjectTest, RecordsManagerTakesItsReferencesFromTheTestDatabase) {
  auto injected = database(application("records-injected"));
  auto app = application("records-own");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  // The override is set before any reference is asked for. Both references then come from the
  // injected database, and no backend app named after this application's unique id gets created.
  manager->setOverridenDatabase(injected);
  EXPECT_EQ(manager->rootDatabaseReference()->database(), injected);
  EXPECT_EQ(manager->dataDatabaseReference()->database(), injected);
  // The application's own backend app was never asked for.
  EXPECT_FALSE(FIRApp::appNamed(app->uniqueId()));
}

TEST_F(BackendProjectTest, RecordsManagerWithoutBackendConfigurationHasNoReferences) {
  // An application with no backend configuration yields null references. Each attempt logs an
  // error instead of failing.
  auto app = application(std::nullopt);
  auto manager = BackendRecordsManager::managerWithApplication(app);
  EXPECT_FALSE(manager->rootDatabaseReference());
  EXPECT_FALSE(manager->dataDatabaseReference());
  EXPECT_TRUE(log->contains(VXFLog::LogLevel::Error, "BackendRecordsManager - no backend configuration"));
}

// While the running-tests flag is set, each injection setter stores its value. With the flag
// cleared, each throws BrokenInvariant with the same message.
TEST_F(BackendProjectTest, InjectionPointsOnlyWhileTestsRun) {
  auto app = application("records-guard");
  auto manager = BackendRecordsManager::managerWithApplication(app);
  // While tests run, each is stored.
  manager->setOverridenImmediateValidateRecordChange(false);
  EXPECT_EQ(manager->overridenImmediateValidateRecordChange(), false);
  auto mock = std::make_shared<NoStorage>();
  manager->backendImagesManager()->setOverridenStorageMock(mock);
  EXPECT_EQ(manager->backendImagesManager()->overridenStorageMock(), mock);

  // For the last two entries, the value stored would differ from the one already held. The checks
  // after the loop therefore show that a refused store left the value unchanged.
  const std::pair<const char*, std::function<void()>> stores[] = {
      {"overridenDatabase", [&] { manager->setOverridenDatabase(nullptr); }},
      {"overridenImmediateValidateRecordChange", [&] { manager->setOverridenImmediateValidateRecordChange(true); }},
      {"overridenStorageMock", [&] { manager->backendImagesManager()->setOverridenStorageMock(nullptr); }},
  };
  // Cleared for the loop only, so each setter call takes the refusing branch.
  VXFRunningTestsHelper::setRunningTests(false);
  for (const auto& [name, store] : stores) {
    try {
      store();
      // Reached only if the store returned without throwing.
      ADD_FAILURE() << name << ": no broken invariant";
    } catch (const BrokenInvariant& e) { EXPECT_EQ(e.message(), "Should only be used for testing") << name; }
  }
  // Restored before the remaining checks, so the rest of the test and anything after it see tests
  // running again.
  VXFRunningTestsHelper::setRunningTests(true);
  EXPECT_EQ(manager->overridenImmediateValidateRecordChange(), false);
  EXPECT_EQ(manager->backendImagesManager()->overridenStorageMock(), mock);
}

// The application keeps both managers in slots that are reachable through runtime selectors and
// through the typed helpers. A value set one way is read back the other way.
TEST_F(BackendProjectTest, TypedAccessorsOfTheApplication) {
  auto app = application(std::nullopt);
  auto records = BackendRecordsManager::managerWithApplication(app);
  auto schema = BackendModelsSchemaManager::managerWithApplication(app);
  objc::send<void>(app, "setBackendRecordsManager:", records);
  objc::send<void>(app, "setBackendModelsSchemaManager:", schema);
  EXPECT_EQ(VXApplicationBackendHelpers::backendRecordsManager(*app), records);
  EXPECT_EQ(VXApplicationBackendHelpers::backendModelsSchemaManager(*app), schema);
  EXPECT_EQ(objc::send<id>(app, "backendRecordsManager"), records);
  EXPECT_EQ(objc::send<id>(app, "backendModelsSchemaManager"), schema);
  // Another manager set is the one later readers see.
  auto other = BackendRecordsManager::managerWithApplication(app);
  // A later set through the helper replaces the slot, and the selector getter then returns the new
  // manager.
  VXApplicationBackendHelpers::setBackendRecordsManager(*app, other);
  EXPECT_EQ(objc::send<id>(app, "backendRecordsManager"), other);
  // The slots keep their classes: one class is not taken for the other.
  app->extraHelpersDict()["backendModelsSchemaManager"] = records;
  EXPECT_THROW(VXApplicationBackendHelpers::backendModelsSchemaManager(*app), BrokenInvariant);
}

// convertToFirebasePath turns a "|"-separated chain of field ids, starting at the given model,
// into a "/"-separated database path. For example, owner|name becomes owner + "/name" because the
// automatic field keeps its name.
TEST_F(BackendProjectTest, KeyPathsThroughRelationships) {
  RelatedModels m;
  using Nested = BackendRecordsManager::MultipleNestedRecordsFetchInfo;
  struct Case {
    std::string path;
    std::optional<Nested> nested;
    std::string expected;
  };
  // Every case starts at the Order model. In the nested cases the nested path moves the start to
  // another model.
  const std::string order = m.order->uniqueId();
  const Case cases[] = {
      // Automatic fields by name, the others by their variable's unique id.
      {RelatedModels::automatic(m.order, "createdAt"), std::nullopt, "createdAt"},
      {RelatedModels::automatic(m.order, "id"), std::nullopt, "id"},
      {m.title, std::nullopt, m.title},
      // Into the related model through a single and a list field.
      {m.owner + "|" + RelatedModels::automatic(m.customer, "name"), std::nullopt, m.owner + "/name"},
      {m.watchers + "|" + m.label, std::nullopt, m.watchers + "/" + m.label},
      {m.owner + "|" + m.last + "|" + m.title, std::nullopt, m.owner + "/" + m.last + "/" + m.title},
      // Nested records: the nested path chooses the starting model and adds
      // nothing (nor does the parent record's id).
      {m.label, Nested{"-parent", m.owner}, m.label},
      {RelatedModels::automatic(m.customer, "updatedAt"), Nested{"-parent", m.watchers}, "updatedAt"},
      {m.title, Nested{"-parent", m.owner + "|" + m.last}, m.title},
  };
  // The path is streamed with any failure so the failing case can be identified.
  for (const auto& c : cases)
    EXPECT_EQ(BackendRecordsManager::convertToFirebasePath(c.path, m.application, order, c.nested), c.expected)
        << c.path;
}

// Each unconvertible path gives an empty result. It also logs an error whose text has a shared
// prefix plus a reason that depends on the case.
TEST_F(BackendProjectTest, KeyPathsThatCannotBeConvertedAreRefused) {
  RelatedModels m;
  using Nested = BackendRecordsManager::MultipleNestedRecordsFetchInfo;
  struct Case {
    const char* name;
    std::string model;
    std::string path;
    std::optional<Nested> nested;
    const char* logged;
  };
  const std::string order = m.order->uniqueId();
  // The label field belongs to Customer, not Order. Continuing past title fails because a text
  // field leads to no model.
  const Case cases[] = {
      {"a model the archive lacks", "VXBackendModel_missing", m.title, std::nullopt, "no backend model"},
      {"a field the model lacks", order, m.label, std::nullopt, "no field"},
      {"the empty path", order, "", std::nullopt, "no field"},
      {"a path on after a plain field", order, m.title + "|" + m.label, std::nullopt, "holds no model"},
      {"a nested path naming no field", order, m.label, Nested{"-parent", "nothing"}, "no field"},
      {"a nested path on after a plain field", order, m.label, Nested{"-parent", m.title + "|" + m.label},
       "holds no model"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(BackendRecordsManager::convertToFirebasePath(c.path, m.application, c.model, c.nested)) << c.name;
    // Only the last log line is examined, so the refusal must be the last thing each call logs.
    auto lines = log->lines();
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back().level, VXFLog::LogLevel::Error) << c.name;
    EXPECT_NE(lines.back().message.find("BackendRecordsManager - convertToFirebasePath - failed - "), std::string::npos)
        << lines.back().message;
    EXPECT_NE(lines.back().message.find(c.logged), std::string::npos) << c.name << ": " << lines.back().message;
  }
}

}  // namespace BackendRecordsManagerTests
