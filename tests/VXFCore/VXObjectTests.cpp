/*
 * Checks the base model object: fresh unique ids and default display names, reading and writing
 * its JSON envelope, equality by unique id across classes and placeholders, the queue of
 * after-setup invocations, and its stored fields through key-value coding. Two small classes serve
 * as fixtures: one only gives a class name, the other records in a shared log each time it is
 * invoked. The tests that need these classes call registerFixtures first, and it registers them
 * only once per process. The runtime sends in the tests reach the same methods that the direct
 * calls use.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/VXObject/VXObject.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "tests/VXFCore/UniqueIdForm.h"

namespace VXObjectTests {

namespace {

// A model-like subclass for equality across classes and default names.
class VXTestThing : public VXObject {
  // Used only for its class name, which sets the prefix of a fresh unique id and the default
  // display name ("TestThing").
  VX_OBJECT(VXTestThing, VXObject)
};

// Counts how often it is invoked, and can queue more work while it runs.
class CountingInvocation : public NSObject {
  VX_OBJECT(CountingInvocation, NSObject)
 public:
  // Not owned; it must point to a live vector before invoke runs, because invoke writes to it
  // without a check.
  std::vector<int>* log = nullptr;
  int tag = 0;
  // Runs after the tag is logged, so work it queues comes after this invocation's entry.
  std::function<void()> alsoDo;
  void invoke() {
    log->push_back(tag);
    if (alsoDo) alsoDo();
  }
};

// The static local's initialiser runs on the first call only, so the "invoke" method and the class
// registration are added once however many tests call this.
void registerFixtures() {
  static bool done = [] {
    // Without this method entry, the object's runtime sends of "invoke" would have nothing to
    // reach.
    CountingInvocation::staticClass()->addInstanceMethod("invoke", &CountingInvocation::invoke);
    objc::registerClasses<VXTestThing, CountingInvocation>();
    return true;
  }();
  (void)done;
}

// Gives a null dictionary when the text does not parse to a JSON object.
Ref<NSDictionary> json(const char* text) { return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text)); }

TEST(VXObject, NewObjectsGetFreshIdsAndDefaultNames) {
  registerFixtures();
  auto a = std::make_shared<VXTestThing>();
  auto b = std::make_shared<VXTestThing>();
  a->init();
  b->init();
  EXPECT_TRUE(isUniqueIdOf(a->uniqueId(), "VXTestThing")) << a->uniqueId();
  // Right length and prefix, but lower-case hex digits fail the form check, so the test's positive
  // check above is not satisfied by any 32 characters.
  EXPECT_FALSE(isUniqueIdOf("VXTestThing_0123456789abcdef0123456789ABCDEF", "VXTestThing"));
  EXPECT_NE(a->uniqueId(), b->uniqueId());
  // The default name is the class name with "VX" dropped: "VXTestThing" gives "TestThing".
  EXPECT_EQ(a->displayName(), "TestThing");

  auto placeholder = VXObjectPlaceholder::placeholder("VXModel_1", true);
  EXPECT_EQ(placeholder->displayName(), "ObjectPlaceholder");  // "VXFCore." and "VX" removed
  EXPECT_EQ(placeholder->uniqueId(), "VXModel_1");
  EXPECT_TRUE(placeholder->isArchived());
}

TEST(VXObject, EnvelopeReadAndWritten) {
  auto object = std::make_shared<VXObject>();
  // The unknown key "other" is read without complaint.
  object->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_0123456789ABCDEF0123456789ABCDEF","other":1})"));
  auto written = object->jsonDictionary();
  // Only two keys come back, one of them "class".
  EXPECT_EQ(written->count(), 2u);  // no display name was read, so none is written
  EXPECT_EQ(cast<NSString>(written->objectForKey("class"))->UTF8String(), "VXObject");
  EXPECT_EQ(object->displayName(), "");  // read without one: the empty text, no stop

  // Initialising again on the same object replaces what the first archive set.
  object->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_1","displayName":7})"));
  EXPECT_EQ(object->jsonDictionary()->count(), 2u);  // a non-text name is ignored
  object->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_1","displayName":"Shown"})"));
  EXPECT_EQ(cast<NSString>(object->jsonDictionary()->objectForKey("displayName"))->UTF8String(), "Shown");

  // A missing uniqueId and a non-text uniqueId both stop initialisation.
  for (const char* bad : {R"({})", R"({"uniqueId":5})"}) {
    auto fresh = std::make_shared<VXObject>();
    EXPECT_THROW(fresh->initWithJSONDictionary(json(bad)), BrokenInvariant) << bad;
  }
  // Asking for the id before any initialiser has run stops instead of giving an empty text.
  EXPECT_THROW(std::make_shared<VXObject>()->uniqueId(), BrokenInvariant);
}

TEST(VXObject, EqualityFollowsTheUniqueId) {
  registerFixtures();
  auto a = std::make_shared<VXObject>();
  auto b = std::make_shared<VXTestThing>();
  a->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_1","displayName":"A"})"));
  b->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_1","displayName":"B"})"));
  // The display names differ and the classes differ, yet equality and hash follow only the shared
  // id "VXModel_1".
  EXPECT_TRUE(a->isEqual(b));
  EXPECT_EQ(a->hash(), b->hash());
  // A text that holds the same id is not a VXObject, so it is not equal.
  EXPECT_FALSE(a->isEqual(NSString::stringWithUTF8String("VXModel_1")));
  EXPECT_FALSE(a->isEqual(nullptr));
  // A placeholder equals the live object it stands for; read from JSON it is never archived.
  auto placeholder = VXObjectPlaceholder::placeholder("VXModel_1", false);
  EXPECT_TRUE(placeholder->isEqual(a));
  EXPECT_EQ(placeholder->hash(), a->hash());
  auto read = std::make_shared<VXObjectPlaceholder>();
  // The archive's "isArchived": true is not read; isArchived is set only by the placeholder
  // factory.
  read->initWithJSONDictionary(json(R"({"uniqueId":"VXModel_2","isArchived":true})"));
  EXPECT_FALSE(read->isArchived());
}

TEST(VXObject, AfterSetupInvocationsRunOnceInOrder) {
  registerFixtures();
  auto object = std::make_shared<VXObject>();
  object->init();
  std::vector<int> log;
  // Running an empty queue must neither stop nor leave anything queued.
  object->invokeAfterSetupInvocations();  // nothing queued: nothing happens
  for (int tag : {1, 2, 3}) {
    auto invocation = std::make_shared<CountingInvocation>();
    invocation->log = &log;
    invocation->tag = tag;
    // The second invocation queues a fourth one (tag 99) while the queue runs. The expected log of
    // 1, 2, 3 shows that it never runs, either in this pass or in the later one.
    if (tag == 2) {
      // Queued while the queue runs: dropped when it is cleared.
      invocation->alsoDo = [&] {
        auto late = std::make_shared<CountingInvocation>();
        late->log = &log;
        late->tag = 99;
        object->addAfterSetupInvocation(late);
      };
    }
    // Queued through the runtime selector, so the runtime entry adds to the same queue as the
    // direct call at 500.
    objc::send(object, "addAfterSetupInvocation:", invocation);
  }
  objc::send(object, "invokeAfterSetupInvocations");
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  // After a run the queue is gone (null), not just emptied, which also drops the entry queued
  // mid-run.
  EXPECT_FALSE(object->afterSetupInvocationsArray());
  // A second run finds no queue and logs nothing more.
  object->invokeAfterSetupInvocations();
  EXPECT_EQ(log.size(), 3u);
}

TEST(VXObject, StoredFieldsThroughKeyValueCoding) {
  auto object = std::make_shared<VXObject>();
  object->init();
  // The key "_uniqueId" writes the stored field directly, with no check of the id's form.
  object->setValueForKey(NSString::stringWithUTF8String("VXVariable_Return"), "_uniqueId");
  EXPECT_EQ(object->uniqueId(), "VXVariable_Return");
  // With no display name stored, "displayName" falls back to the class-derived default, here
  // "Object" from "VXObject".
  EXPECT_EQ(cast<NSString>(object->valueForKey("displayName"))->UTF8String(), "Object");
  // A null value clears the stored field, and reading "_displayName" then gives null rather than
  // the default.
  object->setValueForKey(nullptr, "_displayName");
  EXPECT_FALSE(object->valueForKey("_displayName"));
}

}  // namespace

}  // namespace VXObjectTests
