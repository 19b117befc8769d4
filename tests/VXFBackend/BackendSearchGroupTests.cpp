// The filter tree of a backend data request: the editable tree (building,
// JSON, deleting, completeness, resolution) and the evaluated tree against
// the embedded database (the queries it runs, union and intersection by
// record id, where the limit goes, failures reported once).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Application/BackendOfflineHelper.h"
#include "VXFBackend/Application/VXApplication+BackendHelpers.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager+SearchInfo.h"
#include "VXFBackend/Managers/BackendRecordsManager/BackendRecordsManager.h"
#include "VXFBackend/Models/ArchivedBackendModelsIndexer.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFBackend/Models/VXBackendRecord.h"
#include "VXFBackend/Search/BackendSearch.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "tests/VXFBackend/BackendProjectFixture.h"

namespace BackendSearchGroupTests {

namespace {

using Request = HandleDataRequestHelperDataRequestVXBackend;
using Search = Request::Search;
using Mode = Search::CompareMode;
using Condition = Search::EditableFullSearchInfo;
using EditableAndServer = Search::EditableGroup::EditableAndServer;
using EditableOrLocal = Search::EditableGroup::EditableOrLocal;
using EditableAndLocal = Search::EditableGroup::EditableAndLocal;
using AndServer = Search::Group::AndServer;
using OrLocal = Search::Group::OrLocal;
using AndLocal = Search::Group::AndLocal;
using Binding = BindableValuePlaceholderEnum;
using Case = BackendRecordsManager::DatabaseError::Case;

// Wraps plain values as the Foundation objects that conditions take as bound values and that the
// JSON writer accepts.
Ref<NSNumber> integer(long long value) { return NSNumber::numberWithLongLong(value); }
Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

// A null object prints as "(none)", and a failed serialization prints as "(not JSON)". Either way
// the trees can be compared as strings, and a failure prints something readable.
std::string jsonText(const id& object) {
  return object ? NSJSONSerialization::dataWithJSONObject(object).value_or("(not JSON)") : "(none)";
}
// The result is dereferenced by every caller, so each JSON text passed here must be an object, not
// an array or a scalar.
Ref<NSDictionary> parse(const std::string& json) {
  return cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(json));
}

/// What one evaluation reported: how often, and the record ids or the
/// failure of its last report.
struct Outcome {
  // Counts every call of the result callback. The evaluation tests expect exactly one.
  int reports = 0;
  // Holds the record keys in the order the result yields them. Only the last report is kept,
  // because each report clears this first. Every expected list in these tests is written in key
  // order r1 to r5.
  std::vector<std::string> ids;
  // Set only when the last report was a failure, and then `ids` is empty.
  std::optional<Case> error;
};

/// A backend project whose model "Item" has a text "name" and an integer
/// "score", holding the records r1 {"alpha", 1}, r2 {"beta", 7},
/// r3 {"Alpine", 9}, r4 {"gamma", 6} and r5 {"alps", 3}; the application
/// current with its records manager, and a getMultiple request of "Item".
class GroupTest : public BackendProjectFixture::BackendProjectTest {
 protected:
  // Adds the integer variable "score" to the model and keeps the unique ids of both variables. It
  // registers the model with the application's indexer, makes the application current and installs
  // a records manager. Only then does it build the request and store the five records.
  GroupTest() {
    auto scoreVariable = VXVariable::variableWithClass(IntNumber::staticClass());
    scoreVariable->setDisplayName("score");
    item->setVariable(scoreVariable);
    // Conditions, sorts and stored fields are all keyed by these unique ids, not by display names.
    // That is why the expected queries are built as "orderBy=" + score.
    score = scoreVariable->uniqueId();
    name = item->getVariableWithName("name")->uniqueId();
    archive->setBackendModel(item);
    VXApplicationBackendHelpers::setArchivedBackendModelsIndexer(*app, archive);
    VXApplication::setCurrent(app);
    manager = BackendRecordsManager::managerWithApplication(app);
    VXApplicationBackendHelpers::setBackendRecordsManager(*app, manager);
    request = Request::requestWithBackendModel(*item, Request::RequestMode::getMultiple, screen);
    // The scores 1, 7, 9, 6, 3 are all distinct, so each range condition picks an exact set. For
    // example, score > 5 matches r2 (7), r3 (9) and r4 (6).
    const std::pair<const char*, int> records[] = {{"alpha", 1}, {"beta", 7}, {"Alpine", 9}, {"gamma", 6}, {"alps", 3}};
    int n = 0;
    for (const auto& [recordName, recordScore] : records) {
      // The counter starts at 0 and is pre-incremented, so the keys run r1 to r5 in the order of
      // the table.
      const std::string key = "r" + std::to_string(++n);
      std::string error;
      // Builds the record as JSON text. It sets the id, sets the class to the model's unique id,
      // puts the name as a string and puts the score unquoted under the score variable's unique
      // id, so that it reads back as a number.
      auto value =
          DatabaseValue::fromJSON(R"({"id":")" + key + R"(","class":")" + item->uniqueId() + R"(","name":")" +
                                      recordName + R"(",")" + score + "\":" + std::to_string(recordScore) + "}",
                                  &error);
      // A record that fails to parse is reported with the parser's message. The null value is
      // still dereferenced on the next line.
      EXPECT_TRUE(value) << error;
      // Stores each record under data/<model id>/<key>. The write's completion is ignored; the
      // settle below waits for all five writes before any test reads.
      database(app)->store()->set(*DatabasePath::parse("data/" + item->uniqueId() + "/" + key), *value,
                                  [](DatabaseResult) {});
    }
    // Without this, the first query of a test could run before the records exist.
    settle();
  }
  // Clears the current application so that it does not outlive the fixture and leak into the next
  // test.
  ~GroupTest() override { VXApplication::setCurrent(nullptr); }

  // Builds an already-resolved condition (a path, a compare mode and a bound value) for the
  // evaluation tests. Those tests bypass the editable tree.
  static Ref<Search::FullSearchInfo> condition(const std::string& path, Mode mode, id bound) {
    return std::make_shared<Search::FullSearchInfo>(path, mode, std::move(bound));
  }
  static Ref<AndServer> andServer(AndServer::Conditions conditions) {
    return std::make_shared<AndServer>(std::move(conditions));
  }
  static Ref<OrLocal> orLocal(OrLocal::Groups groups) { return std::make_shared<OrLocal>(std::move(groups)); }

  /// Evaluates the tree and lets the database answer.
  Outcome evaluate(const AndLocal& tree) {
    // The callback captures this local by reference. That holds only because every report arrives
    // during the settle below, before the function returns.
    Outcome outcome;
    // Each report resets ids and error before filling one of them. A second report would overwrite
    // the first, and `reports` would show that it happened.
    tree.getBackendRecordsResult(request, [&](const AndLocal::RecordSetResult& result) {
      ++outcome.reports;
      outcome.ids.clear();
      outcome.error.reset();
      if (result.succeeded())
        for (const auto& [key, record] : result.value()) outcome.ids.push_back(key);
      else outcome.error = result.error()->value();
    });
    // Checks that the result is delivered asynchronously, even when a read fails at once.
    EXPECT_EQ(outcome.reports, 0);  // never inside the call
    // Runs the pending database work, and with it the single expected report.
    settle();
    return outcome;
  }
  /// The last `count` queries the database ran, oldest first.
  std::vector<std::string> lastQueries(size_t count) {
    // The queries are in the order the store ran them. Tests read only the tail, because the store
    // also keeps queries from earlier evaluations.
    auto queries = database(app)->store()->recentQueries();
    std::vector<std::string> described;
    // Starts at max(0, size − count), so asking for more than were run returns all of them. For
    // example, with 7 recorded and a count of 3, i runs from 4 to 6.
    for (size_t i = queries.size() > count ? queries.size() - count : 0; i < queries.size(); ++i)
      described.push_back(queries[i].query.description());
    return described;
  }
  // Tests take the difference of this count before and after an evaluation to check how many
  // queries it ran.
  size_t queriesRun() { return database(app)->store()->recentQueries().size(); }

  // These initializers run before the constructor body, which relies on app, archive, item and
  // screen already existing.
  Ref<VXApplication> app = application("groups");
  Ref<ArchivedBackendModelsIndexer> archive = ArchivedBackendModelsIndexer::indexer();
  Ref<VXBackendModel> item = VXBackendModel::backendModel();
  Ref<VXViewController> screen = VXViewController::screen();
  // Set in the constructor to the unique ids of the two variables.
  std::string score, name;
  Ref<BackendRecordsManager> manager;
  Ref<Request> request;
};

using EditableTreeTest = GroupTest;
using EvaluationTest = GroupTest;

}  // namespace

// --- The editable tree ---

TEST_F(EditableTreeTest, ANewRootHoldsOneUnboundConditionOnTheName) {
  // A new root always holds one OR group, containing one AND-server group, containing one
  // condition: "name" string-equal with no binding yet.
  EditableAndLocal root(item);
  ASSERT_TRUE(root.nestedGroups());
  ASSERT_EQ(root.nestedGroups()->size(), 1u);
  const auto& orGroup = root.nestedGroups()->front();
  ASSERT_EQ(orGroup->nestedGroups().size(), 1u);
  const auto& conditions = orGroup->nestedGroups().front()->editableConditions();
  ASSERT_EQ(conditions.size(), 1u);
  EXPECT_EQ(conditions.front()->path(), name);
  EXPECT_EQ(conditions.front()->compareMode(), Mode(Mode::String::equal));
  // The unbound condition makes both the root and its OR group incomplete.
  EXPECT_FALSE(root.isFullyImplemented());
  EXPECT_FALSE(orGroup->isFullyImplemented());
  // Binding a static value is enough to make the whole tree complete.
  conditions.front()->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("a")}));
  EXPECT_TRUE(root.isFullyImplemented());
  // Resolving with an unbound condition is refused at that condition.
  root.nestedGroups()->front()->addAndServerGroup();
  // A new AND-server group comes with its own unbound condition, so the tree is incomplete again.
  EXPECT_FALSE(root.isFullyImplemented());
  // Resolution of an incomplete tree throws instead of producing a partial result.
  EXPECT_THROW(root.getFinalGroupAndLocal(screen), BrokenInvariant);
}

// JSON keys are "nestedGroups" at the two group levels and "editableConditions" at the AND-server
// level. The condition's own dictionary is embedded as it is.
TEST_F(EditableTreeTest, JSONNestsThreeLevelsAndReadsBackInOrder) {
  EditableAndLocal root(item);
  auto& firstOr = root.nestedGroups()->front();
  auto& firstAnd = firstOr->nestedGroups().front();
  firstAnd->editableConditions().front()->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("al")}));
  // The expected text is built from the condition's own JSON, so this test checks only the nesting
  // around it.
  EXPECT_EQ(jsonText(root.jsonDictionary()), R"({"nestedGroups":[{"nestedGroups":[{"editableConditions":[)" +
                                                 jsonText(firstAnd->editableConditions().front()->jsonDictionary()) +
                                                 "]}]}]}");

  // A larger tree: order kept at every level, and an empty group written.
  auto second = firstAnd->addEmptyEditableCondition();
  // A second condition, score > 3, is added after the first so that the read-back can check its
  // position.
  second->setPath(score);
  second->setCompareMode(Mode::Int::greaterThan);
  second->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{integer(3)}));
  // This group keeps its default unbound condition. Writing JSON does not require the tree to be
  // complete.
  firstOr->addAndServerGroup();
  root.addOrLocalGroup();
  // Empties the second OR group's AND group, so an empty "editableConditions" list is written and
  // must survive the read.
  root.nestedGroups()->back()->nestedGroups().front()->setEditableConditions({});
  const std::string written = jsonText(root.jsonDictionary());

  // Reading back the written text reproduces it byte for byte, which shows that group and
  // condition order are kept at every level.
  EditableAndLocal read(*parse(written), item);
  EXPECT_EQ(jsonText(read.jsonDictionary()), written);
  ASSERT_EQ(read.nestedGroups()->size(), 2u);
  EXPECT_EQ(read.nestedGroups()->front()->nestedGroups().size(), 2u);
  EXPECT_EQ(read.nestedGroups()->front()->nestedGroups().front()->editableConditions().size(), 2u);
  EXPECT_EQ(read.nestedGroups()->front()->nestedGroups().front()->editableConditions()[1]->path(), score);
  EXPECT_TRUE(read.nestedGroups()->back()->nestedGroups().front()->editableConditions().empty());
  // The model given to the root constructor reaches the nested groups.
  EXPECT_EQ(read.nestedGroups()->front()->requestedBackendModel(), item);
}

// An empty nestedGroups list is readable and complete, and resolves to a tree with no groups. The
// unknown key "other" is ignored.
TEST_F(EditableTreeTest, EmptyListsAreCompleteAndResolveToEmptyGroups) {
  EditableAndLocal emptyRoot(*parse(R"({"nestedGroups": [], "other": 1})"), item);
  EXPECT_TRUE(emptyRoot.isFullyImplemented());
  EXPECT_TRUE(emptyRoot.getFinalGroupAndLocal(screen)->nestedGroups().empty());

  // An AND-server group with an empty condition list also counts as complete and resolves to a
  // group without conditions.
  EditableAndLocal emptyGroup(*parse(R"({"nestedGroups": [{"nestedGroups": [{"editableConditions": []}]}]})"), item);
  EXPECT_TRUE(emptyGroup.isFullyImplemented());
  auto resolved = emptyGroup.getFinalGroupAndLocal(screen);
  ASSERT_EQ(resolved->nestedGroups().size(), 1u);
  ASSERT_EQ(resolved->nestedGroups().front()->nestedGroups().size(), 1u);
  EXPECT_TRUE(resolved->nestedGroups().front()->nestedGroups().front()->conditions().empty());
}

TEST_F(EditableTreeTest, UnreadableNodesRefuseTheWholeTree) {
  // A condition in the readable form: the name's unique id with mode "string-equal".
  const std::string goodCondition = R"({"path":")" + name + R"(","compareMode":"string-equal"})";
  // The cases are, in order: a missing list; a list that is not an array; an element that is not a
  // dictionary; an OR group with no list; the key "conditions" instead of "editableConditions"; a
  // condition that is not a dictionary; and a condition dictionary that is refused for its path
  // and mode.
  const char* const unreadable[] = {
      R"({})",
      R"({"nestedGroups": {}})",
      R"({"nestedGroups": [1]})",
      R"({"nestedGroups": [{}]})",
      R"({"nestedGroups": [{"nestedGroups": [{"conditions": []}]}]})",
      R"({"nestedGroups": [{"nestedGroups": [{"editableConditions": ["x"]}]}]})",
      R"({"nestedGroups": [{"nestedGroups": [{"editableConditions": [{"path": "p", "compareMode": "int-contains"}]}]}]})",
  };
  for (const char* json : unreadable) {
    SCOPED_TRACE(json);
    // Each failure at any depth throws from the root constructor. No partial tree is returned.
    EXPECT_THROW(EditableAndLocal(*parse(json), item), BrokenInvariant);
  }
  // A bad condition after good ones refuses too.
  EXPECT_THROW(EditableAndServer(*parse(R"({"editableConditions": [)" + goodCondition + R"(, {"path": 1}]})"), item),
               BrokenInvariant);
  // The same good condition alone reads as one condition, so the refusal above comes from the
  // second element only.
  EXPECT_EQ(
      EditableAndServer(*parse(R"({"editableConditions": [)" + goodCondition + "]}"), item).editableConditions().size(),
      1u);
}

TEST_F(EditableTreeTest, DeletingByIdentityRemovesGroupsLeftEmpty) {
  // The only condition of a new root: the OR and AND-server groups go.
  EditableAndLocal root(item);
  // Deleting the root's only condition empties its AND-server group, which is removed. That
  // empties the OR group, which is removed too, leaving an empty list that counts as complete.
  root.deleteEditableCondition(*root.nestedGroups()->front()->nestedGroups().front()->editableConditions().front());
  EXPECT_TRUE(root.nestedGroups()->empty());
  EXPECT_TRUE(root.isFullyImplemented());
  EXPECT_EQ(jsonText(root.jsonDictionary()), R"({"nestedGroups":[]})");

  // Two conditions in one group: the other stays; an equal condition that
  // is another object removes nothing.
  EditableAndLocal two(item);
  // Bound by reference to the group's pointer, so later reads of `group` see the deletions.
  auto& group = two.nestedGroups()->front()->nestedGroups().front();
  auto first = group->editableConditions().front();
  auto second = group->addEmptyEditableCondition();
  // Built from the first condition's JSON, so it has equal content but is another object.
  Condition twin(*first->jsonDictionary(), *item);
  // Deletion matches by identity, so the twin removes nothing and both conditions stay.
  two.deleteEditableCondition(twin);
  EXPECT_EQ(group->editableConditions().size(), 2u);
  // The AND-server group and the OR group report false when nothing was removed.
  EXPECT_FALSE(group->deleteEditableCondition(twin));
  EXPECT_FALSE(two.nestedGroups()->front()->deleteEditableCondition(twin));
  // Removing the original by identity leaves exactly the second condition, the same object that
  // was added.
  two.deleteEditableCondition(*first);
  ASSERT_EQ(group->editableConditions().size(), 1u);
  EXPECT_EQ(group->editableConditions().front(), second);

  // The last condition of one AND-server group of two: only that group goes.
  EditableOrLocal orGroup(item);
  // Gives the OR group two AND-server groups, each with its default condition.
  orGroup.addAndServerGroup();
  auto last = orGroup.nestedGroups().back()->editableConditions().front();
  // Returns true, and only the emptied group is removed; the first AND-server group stays.
  EXPECT_TRUE(orGroup.deleteEditableCondition(*last));
  ASSERT_EQ(orGroup.nestedGroups().size(), 1u);
  // The condition is gone, so deleting it again finds nothing and returns false.
  EXPECT_FALSE(orGroup.deleteEditableCondition(*last));

  // The last group of one OR group of two: only that OR group goes.
  EditableAndLocal twoOr(item);
  // Gives the root two OR groups, each holding one AND-server group with one condition.
  twoOr.addOrLocalGroup();
  // A copy of the pointer to the first OR group, used to check by identity that it is the group
  // kept.
  auto kept = twoOr.nestedGroups()->front();
  twoOr.deleteEditableCondition(*twoOr.nestedGroups()->back()->nestedGroups().front()->editableConditions().front());
  ASSERT_EQ(twoOr.nestedGroups()->size(), 1u);
  EXPECT_EQ(twoOr.nestedGroups()->front(), kept);
}

TEST_F(EditableTreeTest, ARootWithoutItsListRefusesEveryOperation) {
  EditableAndLocal root(item);
  auto condition = root.nestedGroups()->front()->nestedGroups().front()->editableConditions().front();
  // The root's list is optional. With it unset, every operation listed below throws
  // BrokenInvariant instead of treating the list as empty.
  root.setNestedGroups(std::nullopt);
  EXPECT_THROW(root.jsonDictionary(), BrokenInvariant);
  EXPECT_THROW(root.addOrLocalGroup(), BrokenInvariant);
  EXPECT_THROW(root.deleteEditableCondition(*condition), BrokenInvariant);
  EXPECT_THROW(root.getFinalGroupAndLocal(screen), BrokenInvariant);
  EXPECT_THROW(root.isFullyImplemented(), BrokenInvariant);
}

TEST_F(EditableTreeTest, ResolutionKeepsTheShapeAndResolvesEachConditionAfresh) {
  EditableAndLocal root(item);
  auto first = root.nestedGroups()->front()->nestedGroups().front()->editableConditions().front();
  first->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("al")}));
  auto second = root.nestedGroups()->front()->nestedGroups().front()->addEmptyEditableCondition();
  second->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("b")}));
  root.addOrLocalGroup();
  root.nestedGroups()->back()->nestedGroups().front()->editableConditions().front()->bindWithBindableValuePlaceholder(
      Binding(Binding::StaticValue{text("c")}));

  // Resolution mirrors the editable shape: two OR groups, with the first AND group's two
  // conditions in their original order.
  auto resolved = root.getFinalGroupAndLocal(screen);
  ASSERT_EQ(resolved->nestedGroups().size(), 2u);
  const auto& conditions = resolved->nestedGroups().front()->nestedGroups().front()->conditions();
  ASSERT_EQ(conditions.size(), 2u);
  // A resolved static value prints as the text it was bound to.
  EXPECT_EQ(conditions[0]->bindedValue()->description(), "al");
  EXPECT_EQ(conditions[1]->bindedValue()->description(), "b");
  EXPECT_EQ(resolved->nestedGroups().back()->nestedGroups().front()->conditions().front()->bindedValue()->description(),
            "c");
  // Rebinding after resolution affects only the next resolution.
  first->bindWithBindableValuePlaceholder(Binding(Binding::StaticValue{text("z")}));
  auto again = root.getFinalGroupAndLocal(screen);
  // Each call builds a new tree; the earlier one is not reused.
  EXPECT_NE(again, resolved);
  EXPECT_EQ(again->nestedGroups().front()->nestedGroups().front()->conditions().front()->bindedValue()->description(),
            "z");
  // The earlier tree keeps "al", so resolved conditions do not share the editable condition's
  // binding.
  EXPECT_EQ(conditions[0]->bindedValue()->description(), "al");  // the earlier tree is unchanged
}

// --- Evaluation ---

TEST_F(EvaluationTest, EachAndServerGroupSendsItsFirstServerConditionAndTestsTheRestOnTheDevice) {
  // Sorts by name, ascending. None of these rows sort by score, so a query's orderBy comes from
  // its server condition when it has one.
  request->setSortBy({name, true});
  struct Row {
    const char* name;
    AndServer::Conditions conditions;
    std::string query;
    std::vector<std::string> ids;
  };
  // Row 1: score > 5 is sent as startAt=6 and returns r2, r3 and r4. Containing lowercase "a" then
  // drops r3 ("Alpine"). Row 2: score > 5 returns the same three, and starting with "g" keeps only
  // r4. Row 3: the case-insensitive prefix is matched on the device over all five, keeping alpha,
  // Alpine and alps.
  const Row rows[] = {
      {"device condition first, server condition second",
       {condition(name, Mode::String::contains, text("a")), condition(score, Mode::Int::greaterThan, integer(5))},
       "orderBy=" + score + " startAt=6",
       {"r2", "r4"}},
      {"two server conditions: only the first goes",
       {condition(score, Mode::Int::greaterThan, integer(5)), condition(name, Mode::String::startsWith, text("g"))},
       "orderBy=" + score + " startAt=6",
       {"r4"}},
      {"no server form: every record read",
       {condition(name, Mode::String::startsWithCaseInsensitive, text("AL"))},
       "orderBy=name",
       {"r1", "r3", "r5"}},
      {"no conditions: every record, in the sort's order", {}, "orderBy=name", {"r1", "r2", "r3", "r4", "r5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row wraps its conditions in a tree of one OR group holding one AND-server group.
    auto outcome = evaluate(AndLocal({orLocal({andServer(row.conditions)})}));
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.ids, row.ids);
    EXPECT_EQ(lastQueries(1), std::vector<std::string>{row.query});
  }
}

TEST_F(EvaluationTest, UnionAndIntersectionGoByRecordId) {
  // [OR: name starts with "al" case-insensitively; score > 8] AND [OR: score >= 3]
  request->setSortBy({score, true});
  // The limit of 1 does not cut the result here: two ids come back.
  request->setLimitResults(1);
  // First OR: the prefix matches r1, r3 and r5, and score > 8 matches r3, giving the union {r1,
  // r3, r5}. Second OR: score >= 3 gives {r2, r3, r4, r5}. The intersection is {r3, r5}.
  AndLocal tree({orLocal({andServer({condition(name, Mode::String::startsWithCaseInsensitive, text("al"))}),
                          andServer({condition(score, Mode::Int::greaterThan, integer(8))})}),
                 orLocal({andServer({condition(score, Mode::Int::greaterThanOrEqual, integer(3))})})});
  const size_t before = queriesRun();
  auto outcome = evaluate(tree);
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_EQ(outcome.ids, (std::vector<std::string>{"r3", "r5"}));
  // Every query ordered by the sort path, none limited: the limit of 1
  // would have dropped r5 from the first group's read.
  EXPECT_EQ(queriesRun() - before, 3u);
  // The first query is unfiltered because the case-insensitive prefix has no server form. score >
  // 8 becomes startAt=9, and >= 3 becomes startAt=3.
  EXPECT_EQ(lastQueries(3), (std::vector<std::string>{"orderBy=" + score, "orderBy=" + score + " startAt=9",
                                                      "orderBy=" + score + " startAt=3"}));

  // Records read by several groups count once: {r1, r5} or {r4, r5}, with
  // {r2, r3, r4, r5}.
  AndLocal overlapping(
      {orLocal(
           {andServer({condition(score, Mode::Int::lessThanOrEqual, integer(3))}),
            andServer({condition(score, Mode::Int::inRange,
                                 BackendRecordsManager::SearchInfo::Range::rangeWithFrom(integer(3), integer(6)))})}),
       orLocal({andServer({condition(score, Mode::Int::greaterThanOrEqual, integer(3))})})});
  // Here <= 3 gives {r1, r5}, and the range 3 to 6, inclusive at both ends, gives {r4, r5}. Their
  // union {r1, r4, r5} meets {r2, r3, r4, r5} in {r4, r5}, with r5 counted once.
  outcome = evaluate(overlapping);
  EXPECT_EQ(outcome.ids, (std::vector<std::string>{"r4", "r5"}));

  // An OR group without groups yields nothing, and so does every AND over it.
  EXPECT_TRUE(evaluate(AndLocal({orLocal({})})).ids.empty());
  // The first OR reads every record, but intersecting with the empty OR group still gives an empty
  // success, not an error.
  outcome = evaluate(AndLocal({orLocal({andServer({})}), orLocal({})}));
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_FALSE(outcome.error);
  EXPECT_TRUE(outcome.ids.empty());
}

TEST_F(EvaluationTest, ARootWithoutGroupsReadsTheModelUnfiltered) {
  // Descending by score with a limit of 2. Neither reaches the query, and all five records come
  // back.
  request->setSortBy({score, false});
  request->setLimitResults(2);
  auto outcome = evaluate(AndLocal({}));
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_EQ(outcome.ids, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));
  EXPECT_EQ(lastQueries(1), std::vector<std::string>{"orderBy=" + score});
}

TEST_F(EvaluationTest, TheLimitGoesToTheServerOnlyWhereItCannotDropARecordTheTreeKeeps) {
  request->setLimitResults(2);
  // Lambdas create a new condition object for each use, so no row shares a condition with another.
  auto atLeast3 = [&] { return condition(score, Mode::Int::greaterThanOrEqual, integer(3)); };
  auto notGamma = [&] { return condition(name, Mode::String::notEqual, text("gamma")); };
  struct Row {
    const char* name;
    bool ascending;
    Ref<AndLocal> tree;
    std::vector<std::string> queries;
    std::vector<std::string> ids;
  };
  // Ascending: score >= 3 with limitToFirst=2 keeps scores 3 and 6, which are r5 and r4.
  // Descending: limitToLast=2 keeps 9 and 7, which are r3 and r2. With the device test, r4
  // ("gamma") is dropped, and all three remaining matches are kept.
  const Row rows[] = {
      {"one group, its one condition on the sort path: the first two",
       true,
       std::make_shared<AndLocal>(AndLocal::Groups{orLocal({andServer({atLeast3()})})}),
       {"orderBy=" + score + " startAt=3 limitToFirst=2"},
       {"r4", "r5"}},
      {"descending: the last two",
       false,
       std::make_shared<AndLocal>(AndLocal::Groups{orLocal({andServer({atLeast3()})})}),
       {"orderBy=" + score + " startAt=3 limitToLast=2"},
       {"r2", "r3"}},
      {"a device test beside it: no limit, every record that matches",
       true,
       std::make_shared<AndLocal>(AndLocal::Groups{orLocal({andServer({atLeast3(), notGamma()})})}),
       {"orderBy=" + score + " startAt=3"},
       {"r2", "r3", "r5"}},
      {"two groups in the OR: no limit",
       true,
       std::make_shared<AndLocal>(AndLocal::Groups{orLocal({andServer({atLeast3()}), andServer({atLeast3()})})}),
       {"orderBy=" + score + " startAt=3", "orderBy=" + score + " startAt=3"},
       {"r2", "r3", "r4", "r5"}},
      {"two OR groups: no limit",
       true,
       std::make_shared<AndLocal>(AndLocal::Groups{orLocal({andServer({atLeast3()})}), orLocal({andServer({})})}),
       {"orderBy=" + score + " startAt=3", "orderBy=" + score},
       {"r2", "r3", "r4", "r5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row sets its own direction, because the request is shared across rows.
    request->setSortBy({score, row.ascending});
    auto outcome = evaluate(*row.tree);
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.ids, row.ids);
    EXPECT_EQ(lastQueries(row.queries.size()), row.queries);
  }

  // On another path than the sort, the server cannot limit; the store
  // keeps the two first by the sort of what matched.
  request->setSortBy({name, true});
  // Score >= 3 matches r2, r3, r4 and r5. Sorted by name, "Alpine" and "alps" come before "beta"
  // and "gamma", which leaves r3 and r5.
  auto outcome = evaluate(AndLocal({orLocal({andServer({atLeast3()})})}));
  EXPECT_EQ(lastQueries(1), std::vector<std::string>{"orderBy=" + score + " startAt=3"});
  EXPECT_EQ(outcome.ids, (std::vector<std::string>{"r3", "r5"}));  // "Alpine" and "alps" come first
}

namespace {

/// The records manager of the application, except that one of its list
/// reads (by count) fails as offline, as the store does: before it returns.
class OneReadOffline : public BackendRecordsManager {
 public:
  // `failing` counts from 1. It selects which call of getMultipleRecords, on this object, fails.
  OneReadOffline(Ref<BackendRecordsManager> store, int failing) : store_(std::move(store)), failing_(failing) {}
  std::optional<uint64_t> getMultipleRecords(
      const std::string& backendModelUniqueId,
      const std::optional<MultipleNestedRecordsFetchInfo>& nestedRecordsFetchInfo,
      const std::shared_ptr<const SearchInfo>& searchInfo, const std::optional<SortBy>& sortBy,
      std::optional<NSUInteger> limitResults, Observation observation, MultipleRecordsCompletion completion) override {
    // The failing call completes with an offline error before it returns, and returns no handle.
    // Every other call goes to the real manager unchanged.
    if (++reads_ == failing_) {
      completion(DatabaseError::offline());
      return std::nullopt;
    }
    return store_->getMultipleRecords(backendModelUniqueId, nestedRecordsFetchInfo, searchInfo, sortBy, limitResults,
                                      observation, std::move(completion));
  }

 private:
  Ref<BackendRecordsManager> store_;
  int failing_;
  int reads_ = 0;
};

}  // namespace

TEST_F(EvaluationTest, AFailureAmongTheReadsIsReportedOnce) {
  // Builds a tree that runs three reads: score > 1, an unconditioned group, and name equal to
  // "beta".
  auto threeReads = [&] {
    return AndLocal({orLocal({andServer({condition(score, Mode::Int::greaterThan, integer(1))}), andServer({})}),
                     orLocal({andServer({condition(name, Mode::String::equal, text("beta"))})})});
  };
  // Failing the first, second and third read in turn shows that one failure gives one report,
  // whichever read it hits.
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE(failing);
    // A new wrapper for each pass restarts its read count at zero.
    VXApplicationBackendHelpers::setBackendRecordsManager(*app, std::make_shared<OneReadOffline>(manager, failing));
    auto outcome = evaluate(threeReads());
    EXPECT_EQ(outcome.reports, 1);
    EXPECT_EQ(outcome.error, Case::offline);
  }

  // Offline for good: every read fails before it returns, still one report,
  // and not inside the call.
  VXApplicationBackendHelpers::setBackendRecordsManager(*app, manager);
  // Forces the manager's offline helper to report offline, so reads fail without the wrapper.
  manager->backendOfflineHelper()->setOverridenIsOnline(false);
  auto outcome = evaluate(threeReads());
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_EQ(outcome.error, Case::offline);

  // Back online, score > 1 matches r2 to r5. Its union with the unconditioned group is all five,
  // and intersecting with name "beta" leaves r2.
  manager->backendOfflineHelper()->setOverridenIsOnline(true);
  outcome = evaluate(threeReads());
  EXPECT_EQ(outcome.reports, 1);
  EXPECT_EQ(outcome.ids, std::vector<std::string>{"r2"});
}

}  // namespace BackendSearchGroupTests
