// The client's classes through the runtime, as the backend code calls them.
#include <gtest/gtest.h>

#include <string>
#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/DatabaseClient/FIRDataSnapshot.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabase.h"
#include "Platform/Firebase/DatabaseClient/FIRDatabaseReference.h"
#include "Platform/Firebase/DatabaseClient/FIRServerValue.h"
#include "Platform/Firebase/Values/PushIdGenerator.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Network/NetworkReachability.h"
#include "Platform/Runtime/NSBlock.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "tests/PropertyListBytes.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"

namespace ClientClassesTests {

namespace {

std::string optionsList(const std::string& projectId) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>PROJECT_ID</key><string>)" +
         projectId + R"(</string>
  <key>DATABASE_URL</key><string>https://)" +
         projectId + R"(.example.com</string>
  <key>API_KEY</key><string>key-123</string>
  <key>GCM_SENDER_ID</key><string>42</string>
</dict></plist>)";
}

// Wraps a UTF-8 std::string as an NSString `id`, the form the runtime messages take.
id text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// Builds an NSDictionary whose entries keep the order given, with each key turned into an NSString
// through text(). Callers nest it to build trees for setValue and updateChildValues.
id dictionary(std::vector<std::pair<std::string, id>> entries) {
  std::vector<NSDictionary::Entry> list;
  for (auto& [key, value] : entries) list.push_back({text(key), value});
  return std::make_shared<NSDictionary>(std::move(list));
}

// Each test starts with the network reachable, no configured apps and the backend directory set to
// a fresh per-test folder. Members are built before the constructor body runs, so folder.path is
// ready at that point. The destructor body runs before the members are destroyed, so the apps are
// reset and the directory cleared while the folder still exists.
class ClientTest : public ::testing::Test {
 protected:
  ClientTest() {
    NetworkReachability::setReachable(true);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory(folder.path.string());
  }
  ~ClientTest() override {
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
  }
  // Configures an app from an in-memory options list, then reaches the root reference through
  // objc::send, the same message path the backend uses. Each test passes its own app name and
  // project, so their stores are kept apart.
  Ref<FIRDatabaseReference> root(const std::string& appName, const std::string& projectId) {
    FIRApp::configureWithNameOptions(appName, FIROptions::optionsWithPropertyListData(optionsList(projectId)));
    auto app = objc::send<Ref<FIRApp>>(FIRApp::staticClass()->self(), "appNamed:", std::string(appName));
    EXPECT_TRUE(app);
    auto database = objc::send<Ref<FIRDatabase>>(FIRDatabase::staticClass()->self(), "databaseForApp:", app);
    return objc::send<Ref<FIRDatabaseReference>>(database, "reference");
  }
  // Alternates waiting for the store's worker with draining the main run loop, so work posted from
  // one side to the other can finish. Four rounds is a fixed bound, not a wait until quiet.
  // store() can be empty, as for the project that cannot open, and then only the run loop turns.
  void settle(const Ref<FIRDatabaseReference>& reference) {
    for (int i = 0; i < 4; ++i) {
      if (auto store = reference->database()->store()) store->waitUntilIdle();
      RunLoop::main().runUntilIdle();
    }
  }

  ScopedTestFolder folder{"client"};
  // The manual clock starts at 800000000; WritesAndReadsThroughMessages derives its expected
  // server timestamp from this value.
  ManualMainLoop loop{std::make_shared<ManualClock>(800000000.0)};
};

}  // namespace

// The table lists the class and selector pairs the backend sends. A class method is looked up on
// the class itself; an instance method is checked through instancesRespondToSelector.
TEST(ClientClasses, AnswerTheSelectorsTheBackendCalls) {
  struct Entry {
    const char* cls;
    const char* selector;
    bool classMethod;
  };
  const Entry entries[] = {
      {"FIRApp", "appNamed:", true},
      {"FIRApp", "configureWithName:options:", true},
      {"FIROptions", "initWithContentsOfFile:", false},
      {"FIRDatabase", "databaseForApp:", true},
      {"FIRDatabase", "reference", false},
      {"FIRDatabaseReference", "child:", false},
      {"FIRDatabaseReference", "childByAutoId", false},
      {"FIRDatabaseReference", "key", false},
      {"FIRDatabaseReference", "setValue:", false},
      {"FIRDatabaseReference", "setValue:withCompletionBlock:", false},
      {"FIRDatabaseReference", "removeValue", false},
      {"FIRDatabaseReference", "updateChildValues:withCompletionBlock:", false},
      {"FIRDatabaseReference", "observeEventType:withBlock:", false},
      {"FIRDatabaseReference", "queryOrderedByChild:", false},
      {"FIRDatabaseQuery", "queryOrderedByChild:", false},
      {"FIRDatabaseQuery", "queryOrderedByKey", false},
      {"FIRDatabaseQuery", "queryOrderedByValue", false},
      {"FIRDatabaseQuery", "queryStartingAtValue:", false},
      {"FIRDatabaseQuery", "queryStartingAtValue:childKey:", false},
      {"FIRDatabaseQuery", "queryEndingAtValue:", false},
      {"FIRDatabaseQuery", "queryEqualToValue:", false},
      {"FIRDatabaseQuery", "queryLimitedToFirst:", false},
      {"FIRDatabaseQuery", "queryLimitedToLast:", false},
      {"FIRDatabaseQuery", "observeEventType:withBlock:", false},
      {"FIRDatabaseQuery", "observeEventType:withBlock:withCancelBlock:", false},
      {"FIRDatabaseQuery", "observeSingleEventOfType:withBlock:", false},
      {"FIRDatabaseQuery", "removeObserverWithHandle:", false},
      {"FIRDataSnapshot", "value", false},
      {"FIRDataSnapshot", "exists", false},
      {"FIRDataSnapshot", "key", false},
      {"FIRDataSnapshot", "children", false},
      {"FIRDataSnapshot", "childSnapshotForPath:", false},
      {"FIRDataSnapshot", "valueInExportFormat", false},
      {"FIRServerValue", "timestamp", true},
  };
  for (const auto& e : entries) {
    ObjCClass* cls = objc::classNamed(e.cls);
    // An unknown class stops the test here, since looking up its selectors would dereference a
    // null class.
    ASSERT_TRUE(cls) << e.cls;
    EXPECT_TRUE(e.classMethod ? cls->classMethod(e.selector) != nullptr : cls->instancesRespondToSelector(e.selector))
        << e.cls << " " << e.selector;
  }
}

// The valid list must yield each key's text unchanged; a key it lacks reads as std::nullopt.
TEST(ClientClasses, OptionsAreReadFromThePropertyListInMemory) {
  auto options = FIROptions::optionsWithPropertyListData(optionsList("shop-1"));
  ASSERT_TRUE(options);
  EXPECT_EQ(options->projectID(), "shop-1");
  EXPECT_EQ(options->databaseURL(), "https://shop-1.example.com");
  EXPECT_EQ(options->APIKey(), "key-123");
  EXPECT_EQ(options->GCMSenderID(), "42");
  EXPECT_EQ(options->storageBucket(), std::nullopt);
  // The inputs that must be refused are: empty bytes, text that is no plist, a plist whose root is
  // an array, a dictionary holding only API_KEY, and the first 120 bytes of a valid list. Each
  // must give null and a non-empty reason.
  for (const std::string& bad : {std::string(), std::string("not a list"), std::string("<plist><array/></plist>"),
                                 std::string("<plist version=\"1.0\"><dict><key>API_KEY</key><string>k</string>"
                                             "</dict></plist>"),
                                 optionsList("x").substr(0, 120)}) {
    std::string error;
    EXPECT_FALSE(FIROptions::optionsWithPropertyListData(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(ClientClasses, AnOptionsTextHoldingANulIsRefusedByItsKey) {
  using PropertyListBytes::binary;
  using PropertyListBytes::xml;
  // The binary form reads as the XML one, a text in UTF-16 included.
  auto read = FIROptions::optionsWithPropertyListData(
      binary({{"PROJECT_ID", "shop-2"}, {"API_KEY", "key-2", true}, {"STORAGE_BUCKET", "a-bucket-name-of-20c"}}));
  // The `true` in the API_KEY entry asks the helper for a UTF-16 text, so this read shows both
  // text encodings come through.
  ASSERT_TRUE(read);
  EXPECT_EQ(read->projectID(), "shop-2");
  EXPECT_EQ(read->APIKey(), "key-2");
  EXPECT_EQ(read->storageBucket(), "a-bucket-name-of-20c");

  // "a\0b" must not become project "a" (the library cuts a binary ASCII
  // text at the NUL) nor stop the process (its XML reader keeps the NUL).
  const std::string nul("a\0b", 3);
  struct Case {
    const char* form;
    std::string bytes;
    const char* key;
  };
  const Case cases[] = {
      {"XML", xml({{"PROJECT_ID", nul}}), "PROJECT_ID"},
      {"XML", xml({{"PROJECT_ID", "p"}, {"API_KEY", nul}}), "API_KEY"},
      {"binary", binary({{"PROJECT_ID", nul}}), "PROJECT_ID"},
      {"binary", binary({{"PROJECT_ID", "p"}, {"STORAGE_BUCKET", nul + std::string(20, 'x')}}), "STORAGE_BUCKET"},
      {"binary UTF-16", binary({{"PROJECT_ID", "p"}, {"API_KEY", nul, true}}), "API_KEY"},
  };
  // Every form, XML, binary ASCII and binary UTF-16, must be refused with the same sentence naming
  // the key that holds the NUL.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FIROptions::optionsWithPropertyListData(c.bytes, &error)) << c.form << " " << c.key;
    EXPECT_EQ(error, std::string("the options' ") + c.key + " holds a NUL character") << c.form;
  }

  // Damaged binary bytes give options or a reason, never a stop.
  const std::string whole = binary({{"PROJECT_ID", "p"}, {"API_KEY", nul}});
  // From offset 8, past the eight-byte header that binary property lists begin with, each byte is
  // replaced in turn by four values. That makes (size - 8) * 4 parses, and each must answer either
  // options or an error text.
  for (size_t at = 8; at < whole.size(); ++at)
    for (char replacement : {'\0', '\x0F', '\x5F', '\xFF'}) {
      std::string damaged = whole;
      damaged[at] = replacement;
      std::string error;
      auto options = FIROptions::optionsWithPropertyListData(damaged, &error);
      EXPECT_TRUE(options || !error.empty()) << at;
    }
}

// The write goes through the message interface with an NSBlock completion whose arguments are an
// error and a reference. The block records either the error text or the reference's path.
TEST_F(ClientTest, WritesAndReadsThroughMessages) {
  auto rootRef = root("app-1", "shop-1");
  auto users = objc::send<Ref<FIRDatabaseReference>>(rootRef, "child:", std::string("users/u1"));
  EXPECT_EQ(users->key(), "u1");
  std::vector<std::string> completions;
  auto completion = NSBlock::make([&](Ref<NSError> error, Ref<FIRDatabaseReference> ref) {
    completions.push_back(error ? "error: " + error->localizedDescription() : "ok " + ref->path().toString());
  });
  id record = dictionary({{"name", text("Ann")},
                          {"createdAt", objc::send(FIRServerValue::staticClass()->self(), "timestamp")},
                          {"meta", dictionary({{"updatedAt", FIRServerValue::timestamp()}})},
                          {"tags", NSArray::arrayWithObjects({text("a"), text("b")})}});
  objc::send<void>(users, "setValue:withCompletionBlock:", record, completion);
  // The completion must not run inside the send; it arrives only once settle() turns the loops.
  EXPECT_TRUE(completions.empty());
  settle(rootRef);
  EXPECT_EQ(completions, std::vector<std::string>{"ok /users/u1"});

  Ref<FIRDataSnapshot> got;
  objc::send<void>(users, "observeSingleEventOfType:withBlock:", NSInteger(4),
                   NSBlock::make([&](Ref<FIRDataSnapshot> snapshot) { got = snapshot; }));
  settle(rootRef);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->exists());
  // Both placeholders of the write got the same time: the clock's, in ms since 1970.
  const long long expected = (800000000LL + 978307200LL) * 1000;
  auto value = std::dynamic_pointer_cast<NSDictionary>(got->value());
  ASSERT_TRUE(value);
  EXPECT_EQ(std::dynamic_pointer_cast<NSNumber>(value->objectForKey(std::string_view("createdAt")))->longLongValue(),
            expected);
  auto updated = got->childSnapshotForPath("meta/updatedAt")->value();
  EXPECT_EQ(std::dynamic_pointer_cast<NSNumber>(updated)->longLongValue(), expected);
  // The two-element NSArray reads back as an NSArray of count 2.
  auto tags = std::dynamic_pointer_cast<NSArray>(got->childSnapshotForPath("tags")->value());
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->count(), 2u);
  // A missing child gives a snapshot that does not exist and whose value is null, not an NSNull.
  EXPECT_FALSE(got->childSnapshotForPath("nothing")->exists());
  EXPECT_EQ(got->childSnapshotForPath("nothing")->value(), nullptr);

  // Update with paths and NSNull, then remove.
  completions.clear();
  // The update's keys are paths relative to users/u1. NSNull removes meta/updatedAt, and meta,
  // left empty, goes with it; the JSON below therefore has no meta.
  objc::send<void>(
      users, "updateChildValues:withCompletionBlock:",
      dictionary({{"name", text("Bo")}, {"meta/updatedAt", NSNull::null()}, {"age", NSNumber::numberWithInt(3)}}),
      completion);
  settle(rootRef);
  EXPECT_EQ(completions, std::vector<std::string>{"ok /users/u1"});
  got = nullptr;
  objc::send<void>(users, "observeSingleEventOfType:withBlock:", NSInteger(4),
                   NSBlock::make([&](Ref<FIRDataSnapshot> snapshot) { got = snapshot; }));
  settle(rootRef);
  ASSERT_TRUE(got);
  // The stored array shows in JSON as an object keyed "0" and "1", with the keys in sorted order.
  EXPECT_EQ(got->snapshot().value.toJSON(),
            R"({"age":3,"createdAt":)" + std::to_string(expected) + R"(,"name":"Bo","tags":{"0":"a","1":"b"}})");
  objc::send<void>(users, "removeValue");
  settle(rootRef);
  got = nullptr;
  // This calls the C++ method directly, with a callback that also takes an optional string and no
  // cancel block.
  users->observeSingleEventOfType(
      4, [&](Ref<FIRDataSnapshot> snapshot, std::optional<std::string>) { got = snapshot; }, nullptr);
  settle(rootRef);
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->exists());

  // An object the database cannot hold is refused through the completion.
  completions.clear();
  // A block is not a storable value, so the refusal comes through the completion as an error text,
  // not as an exception.
  objc::send<void>(users, "setValue:withCompletionBlock:", dictionary({{"when", NSBlock::make([] {})}}), completion);
  settle(rootRef);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_NE(completions[0].find("cannot be stored"), std::string::npos) << completions[0];
}

// Scores a=3, b=1, c=2 and d=5 ordered by score give b, c, a, d. Limiting to the last three drops
// b, leaving c, a, d in ascending order.
TEST_F(ClientTest, QueriesListChildrenInTheirOrder) {
  auto rootRef = root("app-2", "shop-2");
  auto items = rootRef->child("items");
  // The four writes pass no completion; the settle() that follows the read waits for them.
  for (auto [key, score] : std::vector<std::pair<std::string, int>>{{"a", 3}, {"b", 1}, {"c", 2}, {"d", 5}})
    items->child(key)->setValue(dictionary({{"score", NSNumber::numberWithInt(score)}}), nullptr);
  auto query = objc::send<Ref<FIRDatabaseQuery>>(items, "queryOrderedByChild:", std::string("score"));
  query = objc::send<Ref<FIRDatabaseQuery>>(query, "queryLimitedToLast:", NSUInteger(3));
  std::vector<std::string> order;
  query->observeSingleEventOfType(
      4,
      [&](Ref<FIRDataSnapshot> snapshot, std::optional<std::string>) {
        for (const auto& child : objc::send<std::vector<Ref<FIRDataSnapshot>>>(snapshot, "children"))
          order.push_back(*child->key());
      },
      nullptr);
  settle(rootRef);
  EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "d"}));

  // Combinations the database cannot answer are refused at once.
  EXPECT_THROW(query->queryOrderedByKey(), NSException);
  EXPECT_THROW(query->queryLimitedToFirst(1), NSException);
  // A numeric start bound under key order, a second start bound, a key with '.', and an order path
  // beginning with '$' are all refused the same way.
  EXPECT_THROW(items->queryOrderedByKey()->queryStartingAtValue(NSNumber::numberWithInt(1), std::nullopt), NSException);
  EXPECT_THROW(items->queryStartingAtValue(text("a"), std::nullopt)->queryStartingAtValue(text("b"), std::nullopt),
               NSException);
  EXPECT_THROW(items->child("a.b"), NSException);
  EXPECT_THROW(items->queryOrderedByChild("$bad"), NSException);
}

// Integer keys become an array only when more than half of the range 0 to the largest key is
// filled. Keys 0, 1 and 3 fill 3 of 4 slots, giving an array with a null at 2. Keys 0 and 5 fill
// only 2 of 6, and a non-numeric key always gives a dictionary.
TEST_F(ClientTest, ListsAreArraysWhenMoreThanHalfFull) {
  auto rootRef = root("app-3", "shop-3");
  const std::vector<std::pair<std::vector<std::pair<std::string, int>>, std::string>> cases = {
      {{{"0", 1}, {"1", 2}, {"3", 4}}, "array 1,2,<null>,4"},
      {{{"1", 2}}, "dictionary"},  // 1 of 0...1 is not more than half
      {{{"0", 1}, {"5", 2}}, "dictionary"},
      {{{"0", 1}, {"x", 2}}, "dictionary"},
  };
  for (const auto& [entries, expected] : cases) {
    std::vector<std::pair<std::string, id>> values;
    for (const auto& [key, number] : entries) values.emplace_back(key, NSNumber::numberWithInt(number));
    // Every case overwrites the same "list" child, so nothing from an earlier case remains.
    rootRef->child("list")->setValue(dictionary(values), nullptr);
    id value;
    rootRef->child("list")->observeSingleEventOfType(
        4, [&](Ref<FIRDataSnapshot> snapshot, std::optional<std::string>) { value = snapshot->value(); }, nullptr);
    settle(rootRef);
    std::string shown;
    if (auto array = std::dynamic_pointer_cast<NSArray>(value)) {
      shown = "array ";
      for (size_t i = 0; i < array->count(); ++i) shown += (i ? "," : "") + array->objectAtIndex(i)->description();
    } else if (std::dynamic_pointer_cast<NSDictionary>(value)) {
      shown = "dictionary";
    }
    EXPECT_EQ(shown, expected);
  }
}

// Project "Not_Valid" cannot open. Both the write's completion and the listener's cancel block
// must receive an error that mentions the project id, instead of leaving them unanswered.
TEST_F(ClientTest, ADatabaseThatCannotOpenRefusesCleanly) {
  auto rootRef = root("bad", "Not_Valid");
  std::string completion, cancelled;
  rootRef->child("x")->setValue(NSNumber::numberWithInt(1), [&](Ref<NSError> error, Ref<FIRDatabaseReference>) {
    completion = error ? error->localizedDescription() : "ok";
  });
  rootRef->child("x")->observeEventType(
      4, [&](Ref<FIRDataSnapshot>, std::optional<std::string>) { cancelled = "delivered"; },
      [&](Ref<NSError> error) { cancelled = error->localizedDescription(); });
  settle(rootRef);
  EXPECT_NE(completion.find("project id"), std::string::npos) << completion;
  EXPECT_NE(cancelled.find("project id"), std::string::npos) << cancelled;
}

// The millisecond advances only every 100 ids (i / 100), so up to 100 ids share one millisecond
// and must still sort upward. The id made before the loop shares the first millisecond with the
// loop's first 100.
TEST(PushIds, AreTwentyCharactersAndIncreaseWithinAMillisecond) {
  PushIdGenerator generator;
  std::string previous = generator.next(1700000000000);
  EXPECT_EQ(previous.size(), 20u);
  for (int i = 0; i < 1000; ++i) {
    std::string next = generator.next(1700000000000 + i / 100);
    EXPECT_EQ(next.size(), 20u);
    EXPECT_LT(previous, next);
    previous = next;
  }
  // A clock that goes back still gives increasing keys.
  EXPECT_LT(previous, generator.next(1600000000000));
  // Later times sort later whatever the random part.
  EXPECT_LT(PushIdGenerator().next(1700000000000), PushIdGenerator().next(1700000000001));
}

}  // namespace ClientClassesTests
