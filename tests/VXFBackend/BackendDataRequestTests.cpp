// The backend data request: the parameters and responses each mode
// declares, the typed accessors over bound constants, the re-targeting of
// the record-id parameter, completeness, and the broken invariants.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSArray.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperDataRequestVXBackend.h"
#include "VXFBackend/DataRequest/HandleDataRequestHelperFirebaseIdRequestParameter.h"
#include "VXFBackend/Models/FirebaseUniqueIdString.h"
#include "VXFCore/Models/BindableValues/BindableValuePlaceholderEnum.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperRequestParameter.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponse.h"
#include "VXFCore/Models/HandleDataRequestHelper/HandleDataRequestHelperResponseParameter.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "tests/VXFBackend/BackendDataRequestFixture.h"

namespace BackendDataRequestTests {

namespace {

using Request = HandleDataRequestHelperDataRequestVXBackend;
using Mode = Request::RequestMode;
using FirebaseIdParameter = HandleDataRequestHelperFirebaseIdRequestParameter;
using Binding = BindableValuePlaceholderEnum;
using BackendDataRequestFixture::BackendDataRequestTest;

/// A type as "<class>", then "<model id>" and "[]" for a list; the item
/// model's id reads "Item", the person model's "Person".
class RequestModes : public BackendDataRequestTest {
 protected:
  // A list of item records reads "VXBackendModel<Item>[]"; a type with no class gives "-", and a
  // model id other than the two fixture models is shown as it is.
  std::string describe(const SelectParameterTypeDTO& type) const {
    std::string text = type.typeClass() ? type.typeClass()->name() : "-";
    if (const auto& model = type.vxObjectUniqueIdentifier())
      text += "<" +
              (*model == item->uniqueId()     ? std::string("Item")
               : *model == person->uniqueId() ? "Person"
                                              : *model) +
              ">";
    if (type.isArray().value_or(false)) text += "[]";
    return text;
  }
  /// "name type", with " required" and " id of <model>" where they apply.
  std::vector<std::string> parameters(const Request& request) const {
    // One line per declared parameter in declaration order, for example "firebaseUniqueId
    // FirebaseUniqueIdString required id of Item"; every parameter must also have no description.
    std::vector<std::string> lines;
    for (const auto& parameter : request.requestParameters()) {
      std::string line = parameter->displayName() + " " + describe(*parameter->parameterType());
      if (parameter->isRequired()) line += " required";
      // The target of a record-id parameter reads "Item" for the item model and "Person" for any
      // other.
      if (auto record = cast<FirebaseIdParameter>(parameter))
        line += " id of " + std::string(record->backendModelUniqueId() == item->uniqueId() ? "Item" : "Person");
      EXPECT_FALSE(parameter->parameterDescription()) << parameter->displayName();
      lines.push_back(line);
    }
    return lines;
  }
  /// "name ok|failed: parameter type, ...".
  std::vector<std::string> responses(const Request& request) const {
    // One line per response in order, for example "On Error failed: error NSString", with the
    // response's parameters in order.
    std::vector<std::string> lines;
    for (const auto& response : request.responses()) {
      std::string line = response->displayName() + (response->isSuccess() ? " ok:" : " failed:");
      for (const auto& parameter : response->responseParameters())
        line += " " + parameter->displayName() + " " + describe(*parameter->parameterType());
      lines.push_back(line);
    }
    return lines;
  }
};

// For each mode this checks the full ordered lists of parameters and responses, the written
// extraInfoDict, and the mode's raw text in both directions.
TEST_F(RequestModes, EachModeDeclaresItsParametersAndResponses) {
  const std::string text = "NSString", instance = "VXBackendModel<Item>";
  const std::string id = "FirebaseUniqueIdString required id of Item";
  // The item model's fields as create and update declare them. "name" is not added by the fixture,
  // and createdAt does not appear. Reference fields are record ids aimed at Person, and a list
  // reference is a list of them.
  const std::vector<std::string> modelFields = {"Age NSNumber",
                                                "name NSString",
                                                "owner FirebaseUniqueIdString id of Person",
                                                "photo UIImage",
                                                "tags FirebaseUniqueIdString[] id of Person",
                                                "title NSString"};
  // Puts the given lines before the model fields; the vector is taken by copy and returned.
  auto withFields = [&](std::vector<std::string> first) {
    first.insert(first.end(), modelFields.begin(), modelFields.end());
    return first;
  };
  struct Case {
    Mode mode;
    std::string rawValue;
    std::vector<std::string> parameters;
    std::vector<std::string> responses;
  };
  // getMultiple declares a required record id too, which completeness waives only while the
  // request is unnested. Logout declares no parameters and only "On Success".
  const std::vector<Case> cases = {
      {Mode::create,
       "create",
       modelFields,
       {"On Success ok: New Record " + instance, "On Error failed: error NSString",
        "When Offline failed: error NSString"}},
      {Mode::update,
       "update",
       withFields({"firebaseUniqueId " + id}),
       {"On Success ok: Updated Record " + instance, "On Error failed: error NSString",
        "When Wrong Filter Value failed: error NSString", "When Offline failed: error NSString"}},
      {Mode::delete_,
       "delete",
       {"firebaseUniqueId " + id},
       {"On Success ok: success BooleanNumber", "On Error failed: error NSString",
        "When Wrong Filter Value failed: error NSString", "When Offline failed: error NSString"}},
      {Mode::getOne,
       "getOne",
       {"firebaseUniqueId " + id, "nestedPathInfo " + text},
       {"On Success ok: record " + instance, "When Offline failed: error NSString",
        "When Wrong Filter Value failed: error NSString", "When Not Found failed: error NSString"}},
      {Mode::getMultiple,
       "getMultiple",
       {"firebaseUniqueId " + id, "nestedPathInfo " + text, "sortBy " + text + " required", "limitResults IntNumber"},
       {"On Success ok: records VXBackendModel<Item>[]", "When Wrong Filter Value failed: error NSString",
        "When Offline failed: error NSString"}},
      {Mode::login,
       "login",
       {"email NSString required", "password NSString required"},
       {"On Success ok: user " + instance, "On Error failed: error NSString", "When Offline failed: error NSString",
        "When Invalid Email failed: error NSString", "When Wrong Password failed: error NSString"}},
      {Mode::register_,
       "register",
       {"email NSString required", "password NSString required"},
       {"On Success ok: user " + instance, "On Error failed: error NSString", "When Offline failed: error NSString",
        "When Email Exists failed: error NSString", "When Invalid Email failed: error NSString",
        "When Weak Password failed: error NSString"}},
      {Mode::forgotPassword,
       "forgotPassword",
       {"email NSString required"},
       {"On Success ok: success BooleanNumber", "On Error failed: error NSString",
        "When Offline failed: error NSString"}},
      {Mode::logout, "logout", {}, {"On Success ok: success BooleanNumber"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rawValue);
    // Built directly on the item model rather than read from an archive.
    auto request = Request::requestWithBackendModel(*item, c.mode, screen);
    EXPECT_EQ(parameters(*request), c.parameters);
    EXPECT_EQ(responses(*request), c.responses);
    // extraInfoDict holds exactly the model id and the raw mode text.
    EXPECT_EQ(jsonText(request->extraInfoDict()),
              "{\"backendModelUniqueId\":\"" + item->uniqueId() + "\",\"requestMode\":\"" + c.rawValue + "\"}");
    EXPECT_EQ(request->type(), Request::DataRequestType::vxBackend);
    EXPECT_TRUE(request->isAsync());
    EXPECT_EQ(request->backendModelUniqueId(), item->uniqueId());
    EXPECT_EQ(request->requestMode(), c.mode);
    EXPECT_EQ(Request::rawValue(c.mode), c.rawValue);
    EXPECT_EQ(Request::requestModeFromRawValue(c.rawValue), c.mode);
    // A record mode is one at or before getMultiple in the enum's order.
    EXPECT_EQ(Request::isRecordMode(c.mode), c.mode <= Mode::getMultiple);
    EXPECT_EQ(request->parentVc(), screen);
  }
  // Raw values must match exactly: a different case, a trailing space and the empty text are all
  // refused.
  for (const char* unknown : {"", "Create", "getmultiple", "get", "delete ", "signOut"})
    EXPECT_FALSE(Request::requestModeFromRawValue(unknown)) << unknown;
}

class RequestAccessors : public BackendDataRequestTest {
 protected:
  // A constant is wrapped in a one-element array before being written, so 20 reads "[20]"; other
  // kinds of binding read "(not a constant)".
  static std::string boundText(const Request& request, const std::string& name) {
    for (const auto& parameter : request.requestParameters())
      if (parameter->displayName() == name) {
        auto binding = parameter->getCurrentBindableValuePlaceholder();
        if (!binding) return "(unbound)";
        const auto* constant = binding->get<Binding::StaticValue>();
        return constant ? jsonText(NSArray::arrayWithObjects({constant->value})) : "(not a constant)";
      }
    return "(no parameter)";
  }
  Ref<Request> getMultiple() { return Request::requestWithBackendModel(*item, Mode::getMultiple, screen); }
};

// A new getMultiple is bound to "<createdAt id>-false", newest first, until setSortBy is called.
TEST_F(RequestAccessors, GetMultipleSortsNewestFirstUntilTheOrderIsSet) {
  auto request = getMultiple();
  EXPECT_EQ(boundText(*request, "sortBy"), "[\"" + createdAtOf(item) + "-false\"]");
  EXPECT_EQ(request->sortBy().path, createdAtOf(item));
  EXPECT_FALSE(request->sortBy().ascending);

  // A path of several "|"-joined ids is kept whole and written as "<path>-true".
  request->setSortBy({"VXVariable_A|VXVariable_B", true});
  EXPECT_EQ(boundText(*request, "sortBy"), "[\"VXVariable_A|VXVariable_B-true\"]");
  EXPECT_EQ(request->sortBy().path, "VXVariable_A|VXVariable_B");
  EXPECT_TRUE(request->sortBy().ascending);
  // Only getMultiple has an order.
  EXPECT_EQ(boundText(*Request::requestWithBackendModel(*item, Mode::getOne, screen), "sortBy"), "(no parameter)");
}

// A limit is either unbound or a constant; setting nullopt unbinds it.
TEST_F(RequestAccessors, LimitIsAnUnboundOrConstantUnsignedInteger) {
  auto request = getMultiple();
  EXPECT_FALSE(request->limitResults());
  request->setLimitResults(20);
  EXPECT_EQ(boundText(*request, "limitResults"), "[20]");
  EXPECT_EQ(request->limitResults(), 20u);
  request->setLimitResults(std::nullopt);
  EXPECT_EQ(boundText(*request, "limitResults"), "(unbound)");
  EXPECT_FALSE(request->limitResults());
}

// Nesting aims the record id at the nested model and drops its binding; removing the nesting aims
// it back and drops the binding again.
TEST_F(RequestAccessors, NestingRetargetsAndUnbindsTheRecordId) {
  for (Mode mode : {Mode::getOne, Mode::getMultiple}) {
    auto request = Request::requestWithBackendModel(*item, mode, screen);
    auto recordId = request->firebaseUniqueIdRequestParameter();
    EXPECT_EQ(recordId->backendModelUniqueId(), item->uniqueId());
    EXPECT_FALSE(request->nestedPathInfo());

    // Trace: the record id is bound to "r1" for the item root, and nesting under person unbinds it
    // and aims it at person. Then "p1" is bound and the nesting cleared: unbound again, and back
    // on item.
    recordId->bindWithBindableValuePlaceholder(Binding::StaticValue{NSString::stringWithUTF8String("r1")});
    request->setNestedPathInfo(Request::NestedPathInfo{person->uniqueId(), "VXVariable_N|VXVariable_M"});
    EXPECT_EQ(boundText(*request, "nestedPathInfo"), "[\"" + person->uniqueId() + "-VXVariable_N|VXVariable_M\"]");
    EXPECT_EQ(request->nestedPathInfo(), (Request::NestedPathInfo{person->uniqueId(), "VXVariable_N|VXVariable_M"}));
    EXPECT_EQ(boundText(*request, "firebaseUniqueId"), "(unbound)");  // chosen for the old root
    EXPECT_EQ(recordId->backendModelUniqueId(), person->uniqueId());

    recordId->bindWithBindableValuePlaceholder(Binding::StaticValue{NSString::stringWithUTF8String("p1")});
    request->setNestedPathInfo(std::nullopt);
    EXPECT_EQ(boundText(*request, "nestedPathInfo"), "(unbound)");
    EXPECT_EQ(boundText(*request, "firebaseUniqueId"), "(unbound)");
    EXPECT_EQ(recordId->backendModelUniqueId(), item->uniqueId());
  }
}

TEST_F(RequestAccessors, RetargetingFollowsABindingMadeByHand) {
  // Index 1 is nestedPathInfo in getOne's declared order; the text bound here yields person and
  // "path".
  auto request = Request::requestWithBackendModel(*item, Mode::getOne, screen);
  request->requestParameters()[1]->bindWithBindableValuePlaceholder(
      Binding::StaticValue{NSString::stringWithUTF8String("--" + person->uniqueId() + "--path-more")});
  // Reads the nestedPathInfo binding and aims the record id at the model it names.
  request->updateFirebaseIdRequestParameter();
  EXPECT_EQ(request->nestedPathInfo(), (Request::NestedPathInfo{person->uniqueId(), "path"}));  // pieces after ignored
  EXPECT_EQ(request->firebaseUniqueIdRequestParameter()->backendModelUniqueId(), person->uniqueId());
  // Modes without a record id are left alone.
  for (Mode mode : {Mode::create, Mode::login, Mode::logout})
    EXPECT_NO_THROW(Request::requestWithBackendModel(*item, mode, screen)->updateFirebaseIdRequestParameter());
}

// A required record id is waived only for getMultiple without nesting; sortBy stays required.
TEST_F(RequestAccessors, CompletenessWaivesTheRecordIdOfAnUnnestedGetMultiple) {
  auto request = getMultiple();
  EXPECT_TRUE(request->isFullyImplemented());  // "firebaseUniqueId" is required but unbound
  request->setNestedPathInfo(Request::NestedPathInfo{person->uniqueId(), "P"});
  EXPECT_FALSE(request->isFullyImplemented());
  request->firebaseUniqueIdRequestParameter()->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{"V"});
  EXPECT_TRUE(request->isFullyImplemented());
  request->requestParameters()[2]->unbindCurrentValuePlaceholder();  // "sortBy"
  EXPECT_FALSE(request->isFullyImplemented());

  // update requires its record id, and login requires its email and password; logout, with no
  // parameters, is complete as made.
  auto update = Request::requestWithBackendModel(*item, Mode::update, screen);
  EXPECT_FALSE(update->isFullyImplemented());
  update->firebaseUniqueIdRequestParameter()->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{"V"});
  EXPECT_TRUE(update->isFullyImplemented());  // model fields are optional
  auto login = Request::requestWithBackendModel(*item, Mode::login, screen);
  EXPECT_FALSE(login->isFullyImplemented());
  EXPECT_TRUE(Request::requestWithBackendModel(*item, Mode::logout, screen)->isFullyImplemented());
}

TEST_F(RequestAccessors, BrokenInvariantsCarryTheirMessages) {
  // Passes only when the action throws BrokenInvariant with this exact message; returning normally
  // is a failure, and any other exception propagates.
  auto expectFatal = [](const std::function<void()>& action, const std::string& message) {
    try {
      action();
      ADD_FAILURE() << "no broken invariant: " << message;
    } catch (const BrokenInvariant& error) { EXPECT_EQ(error.message(), message); }
  };
  auto create = Request::requestWithBackendModel(*item, Mode::create, screen);
  // create has no nesting, sort or limit parameter, so even clearing nestedPathInfo is fatal.
  expectFatal([&] { create->setNestedPathInfo(std::nullopt); },
              "Tried to change nestedPathInfo when no nestedPath request parameter");
  expectFatal([&] { (void)create->sortBy(); }, "The backend data request has no request parameter \"sortBy\"");
  expectFatal([&] { create->setLimitResults(3); },
              "The backend data request has no request parameter \"limitResults\"");

  auto request = getMultiple();
  // sortBy must be bound to a constant; a variable binding is fatal on read.
  request->requestParameters()[2]->bindWithBindableValuePlaceholder(Binding::ModelVariablePath{"V"});
  expectFatal([&] { (void)request->sortBy(); }, "Should always be staticValue");
  // No dash, a word other than true or false, an empty path, an empty word: each one is fatal with
  // the same message.
  for (const char* malformed : {"path", "path-yes", "-true", "path-"}) {
    request->requestParameters()[2]->bindWithBindableValuePlaceholder(
        Binding::StaticValue{NSString::stringWithUTF8String(malformed)});
    expectFatal([&] { (void)request->sortBy(); }, "\"sortBy\" is not made of a path, \"-\" and \"true\" or \"false\"");
  }

  // The generic initializer is refused for the record-id parameter.
  auto parameter = std::make_shared<FirebaseIdParameter>();
  expectFatal(
      [&] { parameter->initWithDisplayName("x", std::nullopt, nullptr, false); },
      "Use of unimplemented initializer 'init(displayName:parameterDescription:parameterType:isRequired:)' for class "
      "'VXFBackend.FirebaseIdRequestParameter'");

  // Creating getMultiple on a model without createdAt is fatal, because its default order needs
  // that variable.
  auto bare = VXBackendModel::backendModel();
  bare->removeVariableWithName("createdAt");
  expectFatal([&] { Request::requestWithBackendModel(*bare, Mode::getMultiple, screen); },
              "The backend model " + bare->uniqueId() + " has no \"createdAt\" variable");
  EXPECT_NO_THROW(Request::requestWithBackendModel(*bare, Mode::getOne, screen));  // no order to set
}

TEST(BackendBindValueError, OneCaseWithItsText) {
  // A single-case error: its displayable message, what(), case value, equality and access through
  // the DisplayableError base all agree.
  const auto error = Request::BindValueError::firebaseUniqueId();
  EXPECT_EQ(error.displayableMessage(), "Record used to filter results has no value.");
  EXPECT_STREQ(error.what(), "Record used to filter results has no value.");
  EXPECT_EQ(error.value(), Request::BindValueError::Case::firebaseUniqueId);
  EXPECT_TRUE(error == Request::BindValueError::firebaseUniqueId());
  const DisplayableError& displayable = error;
  EXPECT_EQ(displayable.displayableMessage(), "Record used to filter results has no value.");
}

}  // namespace

}  // namespace BackendDataRequestTests
