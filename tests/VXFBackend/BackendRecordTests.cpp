// Records in memory and in their stored form, references to them, record
// ids, and sorting and filtering lists of records.
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "Platform/Firebase/Database/DatabaseSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRServerValue.h"
#include "Platform/Firebase/Values/DatabasePath.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/Array+VXBackendRecord.h"
#include "VXFBackend/Models/FirebaseUniqueIdString.h"
#include "VXFBackend/Models/ResolvedRecordCondition.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Models/VXBackendRecordReference.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/ObjectUniqueIdIndexer.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/NSDateOnly.h"
#include "logging/Log.h"

namespace BackendRecordTests {

namespace {

// Shorthands that keep the test tables short. `number` always builds a double-valued NSNumber, so
// the integer checks in StoredFormOfEachKindOfValue compare against NSNumber::numberWithLongLong
// instead.
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }
Ref<NSNumber> number(double value) { return NSNumber::numberWithDouble(value); }
/// Seconds since 1970 as a date.
Ref<NSDate> date1970(double seconds) { return NSDate::dateWithTimeIntervalSince1970(seconds); }

/// A snapshot of a stored value at a location.
Ref<FIRDataSnapshot> snapshotOf(const std::string& json, const std::string& path = "/data/m/k") {
  // Parses the JSON and throws on a typo. A mistyped table entry then fails the test loudly,
  // instead of giving a null value that a rejection case could mistake for "not a record".
  std::string error;
  auto value = DatabaseValue::fromJSON(json, &error);
  if (!value) throw std::runtime_error("bad JSON in a test: " + error);
  // The snapshot sits at the given path, `/data/m/k` by default, so a decoded record's snapshot
  // key is "k" unless a test passes another path.
  return FIRDataSnapshot::make(nullptr, DatabaseSnapshot{*DatabasePath::parse(path), value->normalized(), {}});
}

/// Keeps what is logged, for the test to read.
class RecordLog : public VXFLog::LogWriter {
 public:
  // Returns a copy taken under the lock, so callers can iterate freely while other writes may
  // still arrive.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Searches the copy from lines() for a substring. The lock is held only while copying, not
  // during the search.
  bool has(const std::string& part) {
    for (const std::string& line : lines())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 protected:
  // Keeps only the message text. Level, error, info and source location are dropped, so tests here
  // can match on words alone. The message is returned unchanged.
  std::string write(VXFLog::LogLevel, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(message);
    return message;
  }

 private:
  // Guards lines_. Every read and write of lines_ goes through this lock.
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

/// Two backend models in the current application's archive: a city, and a
/// person with a field of each stored kind, a home city (to-one) and the
/// cities visited (to-many).
class RecordTest : public ::testing::Test {
 protected:
  // The log is installed first so messages from setup are kept. Each field is set on its model
  // before the model is stored in the archive. The archive is attached to the application before
  // that application is made current. Decoding looks models up through the current application:
  // DecodingFollowsChangesToTheModels shows that without the model in the current archive, no
  // record is made.
  RecordTest() {
    VXFLog::setLog(log);
    city = VXBackendModel::backendModel();
    city->setDisplayName("City");
    population = field(*city, "population", NSNumber::staticClass());
    person = VXBackendModel::backendModel();
    person->setDisplayName("Person");
    age = field(*person, "age", NSNumber::staticClass());
    nick = field(*person, "nick", NSString::staticClass());
    born = field(*person, "born", NSDate::staticClass());
    day = field(*person, "day", NSDateOnly::staticClass());
    site = field(*person, "site", NSURL::staticClass());
    tint = field(*person, "tint", UIColor::staticClass());
    photo = field(*person, "photo", VXBackendImage::staticClass());
    home = VXVariable::variableWithVxObjectUniqueId(city->uniqueId());
    home->setDisplayName("home");
    person->setVariable(home);
    visited = VXVariable::arrayVariableOfVXObjectUniqueId(city->uniqueId());
    visited->setDisplayName("visited");
    person->setVariable(visited);
    archive = ArchivedBackendModelsIndexer::indexer();
    archive->setBackendModel(city);
    archive->setBackendModel(person);
    application = VXApplication::application();
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*application, archive);
    VXApplication::setCurrent(application);
  }
  // Clears the globals set in the constructor, so a later test sees neither this application nor
  // this log.
  ~RecordTest() override {
    VXApplication::setCurrent(nullptr);
    VXFLog::setLog(nullptr);
  }

  // Returns the variable itself, not its id. Tests key stored JSON by variable->uniqueId() and
  // look models up by the display name set here.
  static Ref<VXVariable> field(VXBackendModel& model, const std::string& name, ObjCClass* cls) {
    auto variable = VXVariable::variableWithClass(cls);
    variable->setDisplayName(name);
    model.setVariable(variable);
    return variable;
  }
  /// A stored city, as JSON.
  std::string cityJSON(const std::string& recordId, const std::string& name, double people) const {
    // Plain fields are keyed by the variable's unique id; id, class and name use fixed keys.
    // std::to_string(700) gives "700.000000", so population is a JSON number written with
    // decimals.
    return R"({"id": ")" + recordId + R"(", "class": ")" + city->uniqueId() + R"(", "name": ")" + name + R"(", ")" +
           population->uniqueId() + "\": " + std::to_string(people) + "}";
  }
  /// A stored person with the given entries besides "id" and "class".
  std::string personJSON(const std::string& recordId, const std::string& entries = "") const {
    // `entries` is raw JSON text spliced in after a comma. For example personJSON("p1", "\"x\":
    // 1") gives {"id": "p1", "class": "<person id>", "x": 1}, and an empty string gives only id
    // and class.
    return R"({"id": ")" + recordId + R"(", "class": ")" + person->uniqueId() + "\"" +
           (entries.empty() ? "" : ", " + entries) + "}";
  }
  // Decodes at the default snapshot path. It returns null when the JSON is not a record of a model
  // in the current archive.
  Ref<VXBackendRecord> decode(const std::string& json) {
    return VXBackendRecord::recordWithFirebaseDataSnapshot(snapshotOf(json));
  }
  // Looks a field up by unique id. A field the record lacks and a field without a value both read
  // as nullptr.
  static id valueOf(const VXBackendRecord& record, const Ref<VXVariable>& variable) {
    auto found = record.getVariableWithUniqueId(variable->uniqueId());
    return found ? found->storedValue() : nullptr;
  }
  // Looks a field up by display name. This suits models built from records, where tests look
  // fields up by name rather than by unique id.
  static id valueOf(const VXModel& model, const std::string& name) {
    auto found = model.getVariableWithName(name);
    return found ? found->storedValue() : nullptr;
  }
  /// A person record with an id and an age (none for no age).
  Ref<VXBackendRecord> personWithAge(const std::string& recordId, std::optional<double> years) {
    // With no age, the key is left out entirely, so the field decodes to no value, not to NSNull.
    return decode(personJSON(recordId, years ? "\"" + age->uniqueId() + "\": " + std::to_string(*years) : ""));
  }

  // Created at member initialisation, which runs before the constructor body, so it exists when
  // setLog registers it.
  Ref<RecordLog> log = std::make_shared<RecordLog>();
  Ref<VXBackendModel> city, person;
  Ref<VXVariable> population, age, nick, born, day, site, tint, photo, home, visited;
  Ref<ArchivedBackendModelsIndexer> archive;
  Ref<VXApplication> application;
};

// Writes "-" for a record without an id, so SortOrdersMixedKindsAndRecordsWithoutIds can see where
// such a record lands.
std::vector<std::string> idsOf(const ArrayVXBackendRecord::Records& records) {
  std::vector<std::string> ids;
  for (const auto& record : records) ids.push_back(record->firebaseUniqueId().value_or("-"));
  return ids;
}

}  // namespace

// --- record ids and references ----------------------------------------------

TEST(FirebaseUniqueIdString, CreateRecordIdFromText) {
  // The class exposes exactly one invocable method. Its identifier takes the form
  // "<class>|<selector>".
  auto methods = AvailableMethodsProtocol::availableMethods(FirebaseUniqueIdString::staticClass());
  ASSERT_EQ(methods.size(), 1u);
  const Ref<VXMethod>& method = methods[0];
  EXPECT_EQ(method->methodUniqueIdentifier(), "FirebaseUniqueIdString|getIdFrom:");
  EXPECT_EQ(method->customDisplaySelector(), "Create Record Id from Text");
  EXPECT_EQ(method->objectClass(), FirebaseUniqueIdString::staticClass());
  EXPECT_TRUE(method->isClassMethod());
  ASSERT_EQ(method->methodArgumentsArray().size(), 1u);
  EXPECT_EQ(method->methodArgumentsArray()[0]->argumentClass(), NSString::staticClass());
  EXPECT_FALSE(method->methodArgumentsArray()[0]->canBeNil());
  ASSERT_TRUE(method->returnMethodArgument());
  EXPECT_EQ(method->returnMethodArgument()->argumentClass(), FirebaseUniqueIdString::staticClass());
  EXPECT_FALSE(method->returnMethodArgument()->canBeNil());
  // The text comes back as it was given, the empty text included.
  for (const char* given : {"-NabcXYZ", "", " a b "}) {
    // Calls the class method through the runtime by selector, the same route an invocation takes,
    // rather than through a C++ call.
    id result = objc::send(FirebaseUniqueIdString::staticClass()->self(), "getIdFrom:", text(given));
    EXPECT_TRUE(isEqualObjects(result, text(given))) << given;
  }
}

TEST(VXBackendRecordReference, DisplayTexts) {
  struct Case {
    const char* name;
    const char* shown;
  } const cases[] = {
      {"", "k1"},
      {" \t\n ", "k1"},
      {"  Anna \n", "k1 - Anna"},
      {"Anna Maria", "k1 - Anna Maria"},
  };
  // The name is trimmed of surrounding whitespace. An empty or blank name shows the id alone;
  // otherwise the display is "<id> - <name>". For example, "  Anna \n" shows as "k1 - Anna".
  for (const auto& c : cases)
    EXPECT_EQ(
        VXBackendRecordReference::referenceWithFirebaseUniqueId("k1", c.name, "VXBackendModel_m")->displayNameAndId(),
        c.shown)
        << '"' << c.name << '"';
}

TEST(VXBackendRecordReference, EqualityIsIdAndModel) {
  auto reference = [](const char* recordId, const char* name, const char* model) {
    return VXBackendRecordReference::referenceWithFirebaseUniqueId(recordId, name, model);
  };
  // Reference equality uses the record id and the model id and ignores the name; the hash agrees
  // with it. Contrast EqualityAndHash, where two records with the same id but different models are
  // equal.
  auto a = reference("k1", "Anna", "VXBackendModel_m");
  EXPECT_TRUE(a->isEqual(reference("k1", "Other name", "VXBackendModel_m")));
  EXPECT_EQ(a->hash(), reference("k1", "Other name", "VXBackendModel_m")->hash());
  EXPECT_FALSE(a->isEqual(reference("k1", "Anna", "VXBackendModel_n")));
  EXPECT_FALSE(a->isEqual(reference("k2", "Anna", "VXBackendModel_m")));
  EXPECT_FALSE(a->isEqual(text("k1")));
  // Through the runtime as well.
  EXPECT_TRUE(objc::send<bool>(a, "isEqual:", id(reference("k1", "", "VXBackendModel_m"))));
}

// Builds a reference from a relationship entry stored inside a record. The entry needs an object
// with a text "id" and a text "class". The name is optional, and a name that is not text reads as
// "".
TEST_F(RecordTest, ReferenceFromStoredRelationshipChild) {
  struct Case {
    const char* what;
    std::string json;
    bool made;
    const char* name;
  } const cases[] = {
      {"full copy", cityJSON("c1", "Oslo", 700), true, "Oslo"},
      {"no name", R"({"id": "c1", "class": ")" + city->uniqueId() + "\"}", true, ""},
      {"a number as name", R"({"id": "c1", "class": ")" + city->uniqueId() + R"(", "name": 5})", true, ""},
      {"no class", R"({"id": "c1", "name": "Oslo"})", false, ""},
      {"an id that is a number", R"({"id": 1, "class": ")" + city->uniqueId() + "\"}", false, ""},
      {"not an object", R"("c1")", false, ""},
  };
  for (const auto& c : cases) {
    // This path puts the snapshot below a record's field, as a stored relationship child would be.
    auto snapshot = snapshotOf(c.json, "/data/m/k/home");
    auto reference = VXBackendRecordReference::referenceWithFirebaseDataSnapshot(snapshot);
    ASSERT_EQ(reference != nullptr, c.made) << c.what;
    // Rejected cases stop after the null check; the field checks below apply only to references
    // that were made.
    if (!reference) continue;
    EXPECT_EQ(reference->firebaseUniqueId(), "c1") << c.what;
    EXPECT_EQ(reference->name(), c.name) << c.what;
    EXPECT_EQ(reference->backendModelUniqueId(), city->uniqueId()) << c.what;
    // The reference keeps the very snapshot it was built from (pointer equality), which lets it
    // later decode the related record.
    EXPECT_EQ(reference->fullFirebaseDataSnapshot(), snapshot) << c.what;
  }
  // At least one of the rejected cases logs this line.
  EXPECT_TRUE(log->has("has no text \"id\" and \"class\": skipped"));

  // The kept snapshot gives the related record; a reference without one gives nothing.
  auto related = VXBackendRecordReference::referenceWithFirebaseDataSnapshot(snapshotOf(cityJSON("c1", "Oslo", 700)))
                     ->getBackendRecordIfHaveDataSnapshot();
  ASSERT_TRUE(related);
  EXPECT_EQ(related->firebaseUniqueId(), "c1");
  EXPECT_TRUE(isEqualObjects(valueOf(*related, population), number(700)));
  EXPECT_FALSE(VXBackendRecordReference::referenceWithFirebaseUniqueId("c1", "Oslo", city->uniqueId())
                   ->getBackendRecordIfHaveDataSnapshot());
}

TEST_F(RecordTest, ReferenceFromModelHoldingRecordValues) {
  // The archive hands out a model for the key that has the id and name variables. The reference is
  // read from their current values.
  auto model = archive->getBackendModelWithKey(person->uniqueId());
  model->getVariableWithName("id")->setValue(text("p1"));
  model->getVariableWithName("name")->setValue(text("Anna"));
  auto reference = VXBackendRecordReference::referenceWithExistingBackendModel(*model);
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->displayNameAndId(), "p1 - Anna");
  EXPECT_EQ(reference->backendModelUniqueId(), person->uniqueId());
  EXPECT_FALSE(reference->fullFirebaseDataSnapshot());
  // A name of another kind counts as empty; a model without an id text has no reference.
  model->getVariableWithName("name")->setValue(number(3));
  EXPECT_EQ(VXBackendRecordReference::referenceWithExistingBackendModel(*model)->name(), "");
  model->getVariableWithName("id")->setValue(nullptr);
  EXPECT_FALSE(VXBackendRecordReference::referenceWithExistingBackendModel(*model));
  EXPECT_TRUE(log->has("holds no record id: no reference"));
}

// --- stored forms and payloads ------------------------------------------------

TEST_F(RecordTest, StoredFormOfEachKindOfValue) {
  // The percent escape survives storage unchanged: the URL is stored as its text.
  auto url = NSURL::URLWithString("https://example.com/a%20b?q=1");
  auto image = VXBackendImage::imageWithDownloadUrl(NSURL::URLWithString("file:///tmp/p.png"));
  // The date-only value is built from the same instant 86400.75 s after 1970, and it is stored
  // like a date, as 86400750 ms.
  auto dateOnly = std::make_shared<NSDateOnly>(date1970(86400.75)->timeIntervalSinceReferenceDate());
  struct Case {
    const char* what;
    id value;
    id stored;  // none: the value object itself
  } const cases[] = {
      {"no value", nullptr, NSNull::null()},
      {"2020-01-01 00:00:00.250", date1970(1577836800.25), NSNumber::numberWithLongLong(1577836800250)},
      {"1.5 ms before 1970", date1970(-0.0015), NSNumber::numberWithLongLong(-1)},
      {"a date only", dateOnly, NSNumber::numberWithLongLong(86400750)},
      {"opaque colour", UIColor::colorWithRed(1, 0, 0, 1), text("#FF0000FF")},
      {"translucent colour", UIColor::colorWithRed(0, 0.5, 1, 0.5), text("#0080FF80")},
      {"URL", url, text("https://example.com/a%20b?q=1")},
      {"image", image, text("file:///tmp/p.png")},
      {"image not uploaded", VXBackendImage::imageWithImage(UIImage::imageWithSize({1, 1}, UIColor::redColor())),
       NSNull::null()},
  };
  for (const auto& c : cases) {
    id stored = VXBackendRecord::getFirebaseFormattedDataValue(c.value);
    EXPECT_TRUE(isEqualObjects(stored, c.stored)) << c.what << ": " << (stored ? stored->description() : "none");
    // For the integer cases only, this also checks that the stored number is an integer kind,
    // which value equality alone would not show.
    if (auto integer = std::dynamic_pointer_cast<NSNumber>(c.stored)) {
      auto storedNumber = std::dynamic_pointer_cast<NSNumber>(stored);
      ASSERT_TRUE(storedNumber) << c.what;
      EXPECT_FALSE(storedNumber->isFloatingPoint()) << c.what;
    }
  }
  // Numbers, texts and lists are stored as they are.
  for (const id& value :
       std::vector<id>{number(2.5), IntNumber::numberWithInteger(7), BooleanNumber::numberWithBool(true), text("t"),
                       NSArray::arrayWithObjects({text("x")})})
    EXPECT_EQ(VXBackendRecord::getFirebaseFormattedDataValue(value), value);
}

TEST_F(RecordTest, UpdateAndCreatePayloads) {
  // A record built from the model without values. Every field starts empty, and fields left empty
  // (age here) go into the update payload as NSNull.
  auto record = VXBackendRecord::recordWithBackendModelWithoutValues(*person);
  EXPECT_EQ(record->backendModelUniqueId(), person->uniqueId());
  record->getVariableWithUniqueId(nick->uniqueId())->setValue(text("abc"));
  record->getVariableWithUniqueId(born->uniqueId())->setValue(date1970(1));
  // Both id and createdAt are set here only to show the payloads ignore them. id comes from the
  // argument to getFirebaseDataToCreate, and the timestamps come from the server.
  record->getVariableWithName("id")->setValue(text("taken from the variables never"));
  record->getVariableWithName("createdAt")->setValue(date1970(5));
  auto keysOf = [](const NSDictionary& payload) {
    std::vector<std::string> keys;
    for (const auto& entry : payload) keys.push_back(*entry.keyText);
    return keys;
  };
  // A name that is not text is written as the empty text.
  record->getVariableWithName("name")->setValue(number(4));
  // The update payload lists the plain fields in the model's order, then "name" and "updatedAt".
  // The relationship fields home and visited, and id and createdAt, are absent. born at 1 s is
  // written as 1000 ms.
  auto update = record->getFirebaseDataToUpdate();
  std::vector<std::string> plain = {age->uniqueId(),  nick->uniqueId(), born->uniqueId(), day->uniqueId(),
                                    site->uniqueId(), tint->uniqueId(), photo->uniqueId()};
  std::vector<std::string> expected = plain;
  expected.insert(expected.end(), {"name", "updatedAt"});
  EXPECT_EQ(keysOf(*update), expected);
  EXPECT_TRUE(isEqualObjects(update->objectForKey(nick->uniqueId()), text("abc")));
  EXPECT_TRUE(isEqualObjects(update->objectForKey(born->uniqueId()), NSNumber::numberWithLongLong(1000)));
  EXPECT_TRUE(NSNull::isNull(update->objectForKey(age->uniqueId())));
  EXPECT_TRUE(isEqualObjects(update->objectForKey("name"), text("")));
  EXPECT_TRUE(isEqualObjects(update->objectForKey("updatedAt"), FIRServerValue::timestamp()));

  record->getVariableWithName("name")->setValue(text("Anna"));
  // The create payload is the update payload followed by createdAt (a server timestamp, not the
  // date 5 set above), class (the model's unique id) and id ("K" from the argument).
  auto create = record->getFirebaseDataToCreate("K");
  expected.insert(expected.end(), {"createdAt", "class", "id"});
  EXPECT_EQ(keysOf(*create), expected);
  EXPECT_TRUE(isEqualObjects(create->objectForKey("name"), text("Anna")));
  EXPECT_TRUE(isEqualObjects(create->objectForKey("createdAt"), FIRServerValue::timestamp()));
  EXPECT_TRUE(isEqualObjects(create->objectForKey("class"), text(person->uniqueId())));
  EXPECT_TRUE(isEqualObjects(create->objectForKey("id"), text("K")));
}

TEST_F(RecordTest, RecordFromModelWithValues) {
  auto model = archive->getBackendModelWithKey(person->uniqueId());
  // Related records are given as models from the archive. Converting to a record turns a model
  // into a reference built from its id.
  model->getVariableWithName("nick")->setValue(text("Ann"));
  auto related = archive->getBackendModelWithKey(city->uniqueId());
  related->getVariableWithName("id")->setValue(text("c1"));
  model->getVariableWithName("home")->setValue(related);
  // The list mixes a model and a text. Only the model survives, as a reference equal to the home
  // reference.
  model->getVariableWithName("visited")->setValue(NSArray::arrayWithObjects({related, text("not a model")}));
  auto record = VXBackendRecord::recordWithBackendModelWithValues(*model);
  EXPECT_TRUE(isEqualObjects(valueOf(*record, nick), text("Ann")));
  auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(valueOf(*record, home));
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->firebaseUniqueId(), "c1");
  auto list = std::dynamic_pointer_cast<NSArray>(valueOf(*record, visited));
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 1u);
  EXPECT_TRUE(list->objects()[0]->isEqual(reference));
}

// --- decoding ---------------------------------------------------------------------

TEST_F(RecordTest, DecodingEachKindWithExtraAndMissingKeys) {
  // "zzz" names no field and is ignored. The variable count staying equal to the model's shows
  // that unknown keys add no variables.
  auto record = decode(
      personJSON("p1", R"("name": "Anna", "createdAt": 1577836800250, "updatedAt": -1, "zzz": "no such field", ")" +
                           age->uniqueId() + R"(": 41, ")" + nick->uniqueId() + R"(": "An", ")" + born->uniqueId() +
                           R"(": 1000, ")" + day->uniqueId() + R"(": 86400000, ")" + site->uniqueId() +
                           R"(": "https://example.com/x", ")" + tint->uniqueId() + R"(": "#0080FF80", ")" +
                           photo->uniqueId() + R"(": "https://example.com/p.png")"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->firebaseUniqueId(), "p1");
  EXPECT_EQ(record->name(), "Anna");
  EXPECT_EQ(record->variablesSet().size(), person->variablesSet().size());
  // Stored milliseconds turn back into dates: 1577836800250 ms is 1577836800.25 s, and updatedAt
  // -1 ms is -0.001 s.
  EXPECT_TRUE(isEqualObjects(valueOf(*record, record->getVariableWithName("createdAt")), date1970(1577836800.25)));
  EXPECT_TRUE(isEqualObjects(valueOf(*record, record->getVariableWithName("updatedAt")), date1970(-0.001)));
  EXPECT_TRUE(isEqualObjects(valueOf(*record, age), number(41)));
  EXPECT_TRUE(isEqualObjects(valueOf(*record, nick), text("An")));
  EXPECT_TRUE(isEqualObjects(valueOf(*record, born), date1970(1)));
  // A date-only field reads back as a plain date of the same instant.
  id dayValue = valueOf(*record, day);
  ASSERT_TRUE(dayValue);
  EXPECT_TRUE(dayValue->isMemberOfClass(NSDate::staticClass()));
  EXPECT_TRUE(isEqualObjects(dayValue, date1970(86400)));
  EXPECT_TRUE(isEqualObjects(valueOf(*record, site), NSURL::URLWithString("https://example.com/x")));
  // "#0080FF80" decodes back to components of 0, 128/255, 1 and 128/255, the same rounding in
  // reverse.
  EXPECT_TRUE(isEqualObjects(valueOf(*record, tint), UIColor::colorWithRed(0, 128.0 / 255, 1, 128.0 / 255)));
  auto image = std::dynamic_pointer_cast<VXBackendImage>(valueOf(*record, photo));
  ASSERT_TRUE(image && image->downloadUrl());
  EXPECT_EQ(image->downloadUrl()->absoluteString(), "https://example.com/p.png");
  // Relationship fields that are not stored: no value.
  EXPECT_FALSE(valueOf(*record, home));
  EXPECT_FALSE(valueOf(*record, visited));

  // A stored record without "id": no id, no reference, hash 0.
  auto withoutId = decode(R"({"class": ")" + person->uniqueId() + R"(", "name": "Nobody"})");
  ASSERT_TRUE(withoutId);
  EXPECT_FALSE(withoutId->firebaseUniqueId());
  EXPECT_FALSE(withoutId->getBackendRecordReference());
  EXPECT_EQ(withoutId->hash(), 0u);
  EXPECT_EQ(withoutId->name(), "Nobody");
}

// None of these is a record: a number, a text, an object without a class, a non-text class, or an
// unknown model. Each gives null without throwing, and the unknown model is logged by name.
TEST_F(RecordTest, StoredValuesThatAreNotRecordsOrNotTheirFieldsKind) {
  // Not a stored record of a known model: nothing, and nothing stops.
  for (const std::string& json :
       {std::string("5"), std::string(R"("text")"), std::string(R"({"id": "p1"})"),
        std::string(R"({"id": "p1", "class": 3})"), std::string(R"({"id": "p1", "class": "VXBackendModel_unknown"})")})
    EXPECT_FALSE(decode(json)) << json;
  EXPECT_TRUE(log->has("no backend model VXBackendModel_unknown"));
  EXPECT_FALSE(VXBackendRecord::recordWithFirebaseDataSnapshot(snapshotOf("{}")));

  // A stored value of another kind than its field expects leaves the field
  // without a value; a text that is no colour is the clear colour.
  struct Case {
    const char* what;
    Ref<VXVariable> variable;
    std::string stored;
    id expected;
  } const cases[] = {
      {"date as text", born, R"("2020-01-01")", nullptr},
      {"date as boolean", born, "true", nullptr},
      {"URL as number", site, "5", nullptr},
      {"URL that is no address", site, R"("http://exa mple.com:99999")", nullptr},
      {"colour as number", tint, "5", nullptr},
      {"colour text that is no colour", tint, R"("blue")", UIColor::clearColor()},
      {"image as number", photo, "5", nullptr},
      {"to-one as text", home, R"("c1")", nullptr},
      {"to-many as number", visited, "5", nullptr},
      {"to-one without class", home, R"({"id": "c1"})", nullptr},
      {"number in a text field, taken as it is", nick, "5", number(5)},
  };
  // Each case stores one field in an otherwise valid record. The record is still made, and only
  // that field's value is checked. A wrong kind gives no value, with the two exceptions in the
  // table: a non-colour text gives the clear colour, and a number in a text field is kept as a
  // number.
  for (const auto& c : cases) {
    auto record = decode(personJSON("p1", "\"" + c.variable->uniqueId() + "\": " + c.stored));
    ASSERT_TRUE(record) << c.what;
    EXPECT_TRUE(isEqualObjects(valueOf(*record, c.variable), c.expected)) << c.what;
  }
  // createdAt follows the same rule as the model's date fields: stored as text, it gives no value.
  auto createdAtAsText = decode(personJSON("p1", R"("createdAt": "yesterday")"));
  ASSERT_TRUE(createdAtAsText);
  EXPECT_FALSE(valueOf(*createdAtAsText, createdAtAsText->getVariableWithName("createdAt")));
}

TEST_F(RecordTest, DecodingFollowsChangesToTheModels) {
  auto stored = [&](const Ref<VXVariable>& variable) {
    return personJSON("p1", "\"" + variable->uniqueId() + "\": \"text\"");
  };
  // The new field is not yet on the model, so decoding ignores its stored key.
  auto added = VXVariable::variableWithClass(NSString::staticClass());
  added->setDisplayName("added");
  EXPECT_FALSE(valueOf(*decode(stored(added)), added));
  // A field added to the model and saved: the next record read has it.
  person->setVariable(added);
  archive->setBackendModel(person);
  EXPECT_TRUE(isEqualObjects(valueOf(*decode(stored(added)), added), text("text")));
  // Another application's archive without the model: no record.
  auto other = VXApplication::application();
  VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*other, ArchivedBackendModelsIndexer::indexer());
  // Switching the current application switches the archive that decoding consults. The fixture's
  // destructor resets current to nullptr.
  VXApplication::setCurrent(other);
  EXPECT_FALSE(decode(stored(added)));
}

TEST_F(RecordTest, OneFieldDecodedAloneIsAsInTheWholeRecord) {
  // The snapshot mixes good values with bad ones: updatedAt as text, nick as a number, and a site
  // that is no address. This tests that decoding a single field agrees with whole-record decoding
  // in failures as well as successes.
  auto snapshot = snapshotOf(
      personJSON("p1", R"("name": "Anna", "createdAt": 5, "updatedAt": "not a date", ")" + age->uniqueId() +
                           R"(": 41, ")" + nick->uniqueId() + R"(": 7, ")" + born->uniqueId() + R"(": 1000, ")" +
                           site->uniqueId() + R"(": "no address", ")" + tint->uniqueId() + R"(": "#00FF00", ")" +
                           home->uniqueId() + "\": " + cityJSON("c1", "Oslo", 700) + ", \"" + visited->uniqueId() +
                           R"(": {"c2": )" + cityJSON("c2", "Rome", 2800) + "}"));
  auto record = VXBackendRecord::recordWithFirebaseDataSnapshot(snapshot);
  ASSERT_TRUE(record);
  for (const auto& variable : record->variablesSet()) {
    id alone = VXBackendRecord::decodedValueInSnapshot(snapshot, variable->uniqueId());
    id whole = variable->storedValue();
    EXPECT_TRUE(isEqualObjects(alone, whole))
        << variable->displayName() << ": " << (alone ? alone->description() : "none") << " against "
        << (whole ? whole->description() : "none");
  }
  // An unknown variable id, a snapshot that is not an object, and a null snapshot each give no
  // value.
  EXPECT_FALSE(VXBackendRecord::decodedValueInSnapshot(snapshot, "VXVariable_none"));
  EXPECT_FALSE(VXBackendRecord::decodedValueInSnapshot(snapshotOf("5"), age->uniqueId()));
  EXPECT_FALSE(VXBackendRecord::decodedValueInSnapshot(nullptr, age->uniqueId()));
}

TEST_F(RecordTest, RelatedRecordsBecomeReferencesAndNestedModels) {
  auto record = decode(personJSON("p1", R"("name": "Anna", ")" + nick->uniqueId() + R"(": "An", ")" + home->uniqueId() +
                                            "\": " + cityJSON("c1", "Oslo", 700) + ", \"" + visited->uniqueId() +
                                            R"(": {"c2": )" + cityJSON("c2", "Rome", 2800) + R"(, "c3": )" +
                                            cityJSON("c3", "Pisa", 90) + R"(, "c4": {"name": "broken"}})"));
  ASSERT_TRUE(record);
  auto homeReference = std::dynamic_pointer_cast<VXBackendRecordReference>(valueOf(*record, home));
  ASSERT_TRUE(homeReference);
  // The to-one entry becomes a reference that keeps its snapshot, shown as "c1 - Oslo".
  EXPECT_EQ(homeReference->displayNameAndId(), "c1 - Oslo");
  EXPECT_TRUE(homeReference->fullFirebaseDataSnapshot());
  // Two well-formed entries in the snapshot's order; the malformed one is skipped.
  auto visitedReferences = std::dynamic_pointer_cast<NSArray>(valueOf(*record, visited));
  ASSERT_TRUE(visitedReferences);
  ASSERT_EQ(visitedReferences->count(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    auto reference = std::dynamic_pointer_cast<VXBackendRecordReference>(visitedReferences->objects()[i]);
    ASSERT_TRUE(reference && reference->fullFirebaseDataSnapshot());
    EXPECT_EQ(reference->firebaseUniqueId(), i == 0 ? "c2" : "c3");
  }

  // Turns the record into a model of the same unique id. Related references become nested models
  // of the city, built from their kept snapshots.
  auto model = record->generateBackendModelWithValues();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->uniqueId(), person->uniqueId());
  EXPECT_NE(model, record->generateBackendModelWithValues());  // a new model on every call
  EXPECT_TRUE(isEqualObjects(valueOf(*model, "nick"), text("An")));
  auto homeModel = std::dynamic_pointer_cast<VXBackendModel>(valueOf(*model, "home"));
  ASSERT_TRUE(homeModel);
  EXPECT_TRUE(isEqualObjects(valueOf(*homeModel, "population"), number(700)));
  auto visitedModels = std::dynamic_pointer_cast<NSArray>(valueOf(*model, "visited"));
  ASSERT_TRUE(visitedModels);
  ASSERT_EQ(visitedModels->count(), 2u);
  // Index 1 is "Pisa", the c3 entry, confirming the list keeps the snapshot's order after the
  // malformed c4 is skipped.
  EXPECT_TRUE(isEqualObjects(valueOf(static_cast<const VXModel&>(*visitedModels->objects()[1]), "name"), text("Pisa")));

  // "name" and the plain fields write back to their record; the others do not.
  auto expectedReference = VXBackendRecordReference::referenceWithFirebaseUniqueId("p1", "", person->uniqueId());
  // "name" and the plain fields point back to record p1 for writing. The id, the timestamps and
  // the relationship fields carry no such link.
  for (const char* name : {"name", "nick", "age"})
    EXPECT_TRUE(isEqualObjects(model->getVariableWithName(name)->parentBackendRecordReference(), expectedReference))
        << name;
  for (const char* name : {"id", "createdAt", "updatedAt", "home", "visited"})
    EXPECT_FALSE(model->getVariableWithName(name)->parentBackendRecordReference()) << name;
  // A nested model carries its own record's reference.
  EXPECT_TRUE(isEqualObjects(homeModel->getVariableWithName("population")->parentBackendRecordReference(),
                             VXBackendRecordReference::referenceWithFirebaseUniqueId("c1", "", city->uniqueId())));

  // Without stored relationships: no home, an empty list of visits.
  auto alone = decode(personJSON("p2"))->generateBackendModelWithValues();
  ASSERT_TRUE(alone);
  EXPECT_FALSE(valueOf(*alone, "home"));
  auto none = std::dynamic_pointer_cast<NSArray>(valueOf(*alone, "visited"));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->count(), 0u);

  // A record of a model the application no longer has gives no model.
  archive->deleteBackendModel(*person);
  EXPECT_FALSE(record->generateBackendModelWithValues());
}

TEST_F(RecordTest, ModelOfADecodedRecordIsTheOneTheArchiveBuildsWithTheRecordsValues) {
  // Giving the model a protocol id and re-archiving it means the JSON comparison below also covers
  // the protocol ids.
  person->setProtocolUniqueIdsSet({"VXProtocol_p"});
  archive->setBackendModel(person);
  const std::string json =
      personJSON("p1", R"("name": "Anna", "createdAt": 5, ")" + age->uniqueId() + R"(": 41, ")" + nick->uniqueId() +
                           R"(": "An", ")" + site->uniqueId() + R"(": "https://example.com/x", ")" + home->uniqueId() +
                           "\": " + cityJSON("c1", "Oslo", 700) + ", \"" + visited->uniqueId() + R"(": {"c2": )" +
                           cityJSON("c2", "Rome", 2800) + "}");
  // Read for its id and name only, then made into a model; and the same
  // record whose variables were taken and given back, which the archive's
  // JSON makes into a model.
  auto read = decode(json);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->firebaseUniqueId(), "p1");
  EXPECT_EQ(read->name(), "Anna");
  auto model = read->generateBackendModelWithValues();
  auto handled = decode(json);
  // Taking the variables and giving them back is the path the comment above calls the archive's
  // JSON. Both records must yield equal models.
  handled->setVariablesSet(handled->variablesSet());
  auto expected = handled->generateBackendModelWithValues();
  ASSERT_TRUE(model && expected);
  EXPECT_TRUE(isEqualObjects(model->jsonDictionary(), expected->jsonDictionary()))
      << model->jsonDictionary()->description() << "\nagainst\n"
      << expected->jsonDictionary()->description();
  // Lists the unique ids of every object the model's indexer knows, so both builds must register
  // the same objects.
  auto indexed = [](const VXModel& m) {
    std::vector<std::string> uniqueIds;
    for (const auto& object : m.objectUniqueIdIndexer()->allAvailableIndexedObjects())
      uniqueIds.push_back(object->uniqueId());
    return uniqueIds;
  };
  EXPECT_EQ(indexed(*model), indexed(*expected));
  for (const auto& variable : model->variablesSet()) {
    // Each variable of the generated model reports to that model when it is set.
    EXPECT_EQ(variable->didSetDelegate(), std::static_pointer_cast<VXVariableDidSetDelegate>(model))
        << variable->displayName();
    EXPECT_TRUE(isEqualObjects(variable->parentBackendRecordReference(),
                               expected->getVariableWithName(variable->displayName())->parentBackendRecordReference()))
        << variable->displayName();
  }
  auto homeModel = std::dynamic_pointer_cast<VXBackendModel>(valueOf(*model, "home"));
  auto expectedHome = std::dynamic_pointer_cast<VXBackendModel>(valueOf(*expected, "home"));
  ASSERT_TRUE(homeModel && expectedHome);
  EXPECT_TRUE(isEqualObjects(homeModel->jsonDictionary(), expectedHome->jsonDictionary()));

  // Once its variables are taken, they are the record's values: a change
  // made to one reaches the next model.
  read->getVariableWithName("nick")->setValue(text("Annie"));
  EXPECT_TRUE(isEqualObjects(valueOf(*read->generateBackendModelWithValues(), "nick"), text("Annie")));
  EXPECT_EQ(read->name(), "Anna");
}

TEST_F(RecordTest, EqualityAndHash) {
  // The k1 city and the k1 person have the same id but different models.
  auto a = personWithAge("k1", 1);
  auto sameIdOtherModel = decode(cityJSON("k1", "Oslo", 1));
  auto other = personWithAge("k2", 1);
  auto withoutId = decode(R"({"class": ")" + person->uniqueId() + "\"}");
  auto alsoWithoutId = decode(R"({"class": ")" + person->uniqueId() + "\"}");
  struct Case {
    const char* what;
    Ref<VXBackendRecord> x, y;
    bool equal;
  } const cases[] = {
      {"same id, other model", a, sameIdOtherModel, true},
      {"other id", a, other, false},
      {"two without ids", withoutId, alsoWithoutId, false},
      {"one without id", a, withoutId, false},
      {"a record without id and itself", withoutId, withoutId, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.x->isEqual(c.y), c.equal) << c.what;
    EXPECT_EQ(objc::send<bool>(c.x, "isEqual:", id(c.y)), c.equal) << c.what;
    if (c.equal) { EXPECT_EQ(c.x->hash(), c.y->hash()) << c.what; }
  }
  // A record's hash equals the hash of its id text, yet the record is not equal to that text. A
  // record without an id hashes to 0.
  EXPECT_FALSE(a->isEqual(text("k1")));
  EXPECT_EQ(a->hash(), text("k1")->hash());
  EXPECT_EQ(objc::send<NSUInteger>(a, "hash"), static_cast<NSUInteger>(text("k1")->hash()));
  EXPECT_EQ(withoutId->hash(), 0u);
  // There is no record without a model: the plain init it shows stops.
  EXPECT_TRUE(VXBackendRecord::staticClass()->instanceSelectorStops("init"));
  // Sending init to a bare record breaks an invariant and throws BrokenInvariant. This is the only
  // route that creates a record without a model.
  EXPECT_THROW(objc::send(std::make_shared<VXBackendRecord>(), "init"), BrokenInvariant);
}

// --- sorting and filtering --------------------------------------------------------

TEST_F(RecordTest, SortByNumberWithAbsentValuesAndIdsAsTieBreak) {
  // Sorting by age, an absent value ranks below every number. Equal values fall back to the ids,
  // compared in the same direction. For example, ages 3, none and 1 sort up as b, c, a and down as
  // a, c, b.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, std::optional<double>>> records;
    bool ascending;
    std::vector<std::string> order;
  } const cases[] = {
      {"3, none, 1 up", {{"a", 3}, {"b", std::nullopt}, {"c", 1}}, true, {"b", "c", "a"}},
      {"3, none, 1 down", {{"a", 3}, {"b", std::nullopt}, {"c", 1}}, false, {"a", "c", "b"}},
      {"equal values by id, up", {{"k2", 5}, {"k1", 5}, {"k3", 4}}, true, {"k3", "k1", "k2"}},
      {"equal values by id, down", {{"k1", 5}, {"k2", 5}, {"k3", 4}}, false, {"k2", "k1", "k3"}},
      {"no values by id, up", {{"k2", std::nullopt}, {"k1", std::nullopt}}, true, {"k1", "k2"}},
      {"no values by id, down", {{"k1", std::nullopt}, {"k2", std::nullopt}}, false, {"k2", "k1"}},
      {"one record", {{"a", 1}}, true, {"a"}},
      {"no record", {}, true, {}},
  };
  for (const auto& c : cases) {
    ArrayVXBackendRecord::Records records;
    for (const auto& [recordId, years] : c.records) records.push_back(personWithAge(recordId, years));
    ArrayVXBackendRecord::sortByPath(records, age->uniqueId(), c.ascending);
    EXPECT_EQ(idsOf(records), c.order) << c.what;
  }
  // A boolean counts as 0 or 1 among numbers.
  auto yes = personWithAge("t", std::nullopt);
  yes->getVariableWithUniqueId(age->uniqueId())->setValue(BooleanNumber::numberWithBool(true));
  auto half = personWithAge("h", 0.5);
  auto two = personWithAge("w", 2);
  ArrayVXBackendRecord::Records mixed = {two, yes, half};
  ArrayVXBackendRecord::sortByPath(mixed, age->uniqueId(), true);
  EXPECT_EQ(idsOf(mixed), (std::vector<std::string>{"h", "t", "w"}));
}

TEST_F(RecordTest, SortTieBreakComparesWholeIdsAsTexts) {
  // Ids longer than eight bytes that share their first eight, an id that
  // begins another, and non-ASCII ids, which the platform's plain
  // comparison orders: "\xC3\xA9" (e and an accent) before "r", U+1F600
  // before U+FF21 by their UTF-16 code units, though UTF-8 bytes put it
  // after.
  const std::vector<std::string> ids = {"record-0010",  "record-001",       "record-0002",  "r", "r!", "\xC3\xA9",
                                        "\xEF\xBC\xA1", "\xF0\x9F\x98\x80", "record-0010x", "R"};
  // Besides the non-ASCII ids, ids compare as text, not by number. "record-0002" comes before
  // "record-001", a prefix ("record-0010") before its extension, and "R" before "r".
  const std::vector<std::string> expected = {"R",           "\xC3\xA9",     "r",
                                             "r!",          "record-0002",  "record-001",
                                             "record-0010", "record-0010x", "\xF0\x9F\x98\x80",
                                             "\xEF\xBC\xA1"};
  // Every record has age 7, so the order comes from the id tie-break alone. Descending is
  // therefore exactly the reversed list.
  for (bool ascending : {true, false}) {
    ArrayVXBackendRecord::Records records;
    for (const std::string& recordId : ids) records.push_back(personWithAge(recordId, 7));
    ArrayVXBackendRecord::sortByPath(records, age->uniqueId(), ascending);
    EXPECT_EQ(idsOf(records), ascending ? expected : std::vector<std::string>(expected.rbegin(), expected.rend()));
  }
}

TEST_F(RecordTest, SortByTextDateAndColour) {
  auto with = [&](const std::string& recordId, const Ref<VXVariable>& variable, const std::string& stored) {
    return decode(personJSON(recordId, "\"" + variable->uniqueId() + "\": " + stored));
  };
  // Case-sensitive: every text from A to Z before every text from a to z.
  ArrayVXBackendRecord::Records texts = {with("1", nick, R"("banana")"), with("2", nick, R"("Zebra")"),
                                         with("3", nick, R"("apple")"), with("4", nick, R"("Apple")"),
                                         with("5", nick, R"("Banana")")};
  ArrayVXBackendRecord::sortByPath(texts, nick->uniqueId(), true);
  // Uppercase letters precede lowercase, so "Apple" < "Banana" < "Zebra" < "apple" < "banana",
  // which gives 4, 5, 2, 3, 1.
  EXPECT_EQ(idsOf(texts), (std::vector<std::string>{"4", "5", "2", "3", "1"}));
  // Dates by their instant, date-only fields too.
  ArrayVXBackendRecord::Records dates = {with("1", born, "3000"), with("2", born, "-5"), with("3", born, "1000")};
  // Stored in milliseconds, the dates are 3000, -5 and 1000; descending gives 1, 3, 2.
  ArrayVXBackendRecord::sortByPath(dates, born->uniqueId(), false);
  EXPECT_EQ(idsOf(dates), (std::vector<std::string>{"1", "3", "2"}));
  ArrayVXBackendRecord::Records days = {with("1", day, "172800000"), with("2", day, "86400000")};
  // Date-only values of 2 days and 1 day in milliseconds sort up as 2, 1.
  ArrayVXBackendRecord::sortByPath(days, day->uniqueId(), true);
  EXPECT_EQ(idsOf(days), (std::vector<std::string>{"2", "1"}));
  // Colours by their stored text.
  ArrayVXBackendRecord::Records colours = {with("1", tint, R"("#FF0000")"), with("2", tint, R"("#00FF00")"),
                                           with("3", tint, R"("#00FF0080")")};
  ArrayVXBackendRecord::sortByPath(colours, tint->uniqueId(), true);
  // The order matches the eight-digit form written by getFirebaseFormattedDataValue. "#00FF00"
  // compares as "#00FF00FF", after "#00FF0080", whereas the raw six-digit text would have put it
  // first.
  EXPECT_EQ(idsOf(colours), (std::vector<std::string>{"3", "2", "1"}));
}

TEST_F(RecordTest, SortThroughToOneRelationship) {
  // Each person may live in a city with the given population. With none, the home key is absent.
  auto livingIn = [&](const std::string& recordId, std::optional<double> people) {
    return decode(personJSON(
        recordId,
        people ? "\"" + home->uniqueId() + "\": " + cityJSON("c" + recordId, "City " + recordId, *people) : ""));
  };
  // A reference without a snapshot leads nowhere: no value.
  auto unread = personWithAge("u", 1);
  // u's home reference is built from an id and has no snapshot, so the path through home yields no
  // value for u, the same as b.
  unread->getVariableWithUniqueId(home->uniqueId())
      ->setValue(VXBackendRecordReference::referenceWithFirebaseUniqueId("c9", "", city->uniqueId()));
  ArrayVXBackendRecord::Records records = {livingIn("a", 50), livingIn("b", std::nullopt), livingIn("c", 10), unread,
                                           livingIn("d", 50)};
  // A path joins field unique ids with "|": home, then the related city's population.
  std::string path = home->uniqueId() + "|" + population->uniqueId();
  ArrayVXBackendRecord::sortByPath(records, path, true);
  // Up: the two without a value come first (b, u by id), then 10 (c), then 50 (a, d by id). Down
  // is the exact reverse.
  EXPECT_EQ(idsOf(records), (std::vector<std::string>{"b", "u", "c", "a", "d"}));
  ArrayVXBackendRecord::sortByPath(records, path, false);
  EXPECT_EQ(idsOf(records), (std::vector<std::string>{"d", "a", "c", "u", "b"}));
  // A path that ends in the relationship looks for it in the related
  // record, which has no such field: the order is by id.
  ArrayVXBackendRecord::sortByPath(records, home->uniqueId(), true);
  EXPECT_EQ(idsOf(records), (std::vector<std::string>{"a", "b", "c", "d", "u"}));
}

TEST_F(RecordTest, SortOrdersMixedKindsAndRecordsWithoutIds) {
  auto with = [&](const std::string& recordId, const std::string& stored) {
    return decode(personJSON(recordId, "\"" + nick->uniqueId() + "\": " + stored));
  };
  // Values of different kinds: numbers, then texts, then anything else; the
  // same order whichever way the list started.
  auto list = with("l", R"({"0": "x", "1": "y"})");
  // The stored nick values are a number, a text and the object built from {"0": "x", "1": "y"},
  // giving one value of each kind.
  ArrayVXBackendRecord::Records records = {with("t", R"("text")"), list, with("n", "5")};
  ArrayVXBackendRecord::sortByPath(records, nick->uniqueId(), true);
  EXPECT_EQ(idsOf(records), (std::vector<std::string>{"n", "t", "l"}));
  // Starting from the reversed list gives the same result, so the kind ranking does not depend on
  // input order.
  ArrayVXBackendRecord::Records reversed = {records[2], records[1], records[0]};
  ArrayVXBackendRecord::sortByPath(reversed, nick->uniqueId(), true);
  EXPECT_EQ(idsOf(reversed), (std::vector<std::string>{"n", "t", "l"}));
  // A record without an id comes before the records with one when values tie.
  auto withoutId = decode(R"({"class": ")" + person->uniqueId() + "\"}");
  // All three have no age, so only the tie-break decides. The record without an id ("-") comes
  // first, then k0 and k1.
  ArrayVXBackendRecord::Records ties = {personWithAge("k1", std::nullopt), withoutId,
                                        personWithAge("k0", std::nullopt)};
  ArrayVXBackendRecord::sortByPath(ties, age->uniqueId(), true);
  EXPECT_EQ(idsOf(ties), (std::vector<std::string>{"-", "k0", "k1"}));
}

namespace {

/// A resolved condition for the tests: a person's age at least a bound.
class AgeAtLeast : public ResolvedRecordCondition {
 public:
  // The path holds one field unique id. valueAtPath follows it, and a missing or non-number value
  // fails the condition.
  AgeAtLeast(std::string path, double bound) : path_({std::move(path)}), bound_(bound) {}
  bool compareResultForRecord(const VXBackendRecord& record) const override {
    auto value = std::dynamic_pointer_cast<NSNumber>(ArrayVXBackendRecord::valueAtPath(record, path_));
    return value && value->doubleValue() >= bound_;
  }

 private:
  std::vector<std::string> path_;
  double bound_;
};

}  // namespace

TEST_F(RecordTest, FilterKeepsRecordsThatSatisfyTheCondition) {
  ArrayVXBackendRecord::Records records = {personWithAge("a", 30), personWithAge("b", std::nullopt),
                                           personWithAge("c", 70), personWithAge("d", 50)};
  // Keeps the records that pass, in their input order. b has no age and is dropped.
  auto kept = ArrayVXBackendRecord::filterByFullSearchInfos(records, AgeAtLeast(age->uniqueId(), 40));
  EXPECT_EQ(idsOf(kept), (std::vector<std::string>{"c", "d"}));
  // The filter returns a new list and leaves its input unchanged.
  EXPECT_EQ(records.size(), 4u);  // the list filtered is left as it is
  EXPECT_TRUE(ArrayVXBackendRecord::filterByFullSearchInfos(records, AgeAtLeast(age->uniqueId(), 100)).empty());
  // Two conditions one after the other keep the records that satisfy both.
  struct AgeBelow : ResolvedRecordCondition {
    std::vector<std::string> path;
    bool compareResultForRecord(const VXBackendRecord& record) const override {
      auto value = std::dynamic_pointer_cast<NSNumber>(ArrayVXBackendRecord::valueAtPath(record, path));
      return value && value->doubleValue() < 60;
    }
  } below;
  below.path = {age->uniqueId()};
  EXPECT_EQ(idsOf(ArrayVXBackendRecord::filterByFullSearchInfos(kept, below)), (std::vector<std::string>{"d"}));
}

}  // namespace BackendRecordTests
