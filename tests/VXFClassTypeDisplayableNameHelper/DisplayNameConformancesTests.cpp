/*
 * Tests the type names that variables, method arguments and parameter type descriptors give
 * through classTypeDisplayableName, using the "type_names" fixture app for model, cell and screen
 * names. Model-typed slots are named through the current application's archives, which is why most
 * tests make the fixture current. The runtime property of the same name can answer for the
 * protocol. Separate checks cover the kind name that TypeDisplayNameProtocol gives each sort of
 * model.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Foundation/NSAttributedString.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "VXFBackend/Models/VXBackendModel.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/ClassTypeDisplayableNameProtocol.h"
#include "VXFClassTypeDisplayableNameHelper/Conformances/VXModel+TypeDisplayName.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "VXFCore/Models/Invocations/VXFunction.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"
#include "tests/RuntimeFaceTable.h"
#include "tests/VXFClassTypeDisplayableNameHelper/FixtureApp.h"

namespace DisplayNameConformancesTests {

namespace {

using ClassTypeDisplayableNameProtocol::classTypeDisplayableName;

/// The type name's text, or "(none)".
template <class T> std::string typeName(const T& slot) {
  // A null name becomes "(none)", which keeps a missing name apart from the empty text the
  // descriptor case expects.
  Ref<NSAttributedString> name = classTypeDisplayableName(slot);
  return name ? name->string() : "(none)";
}

// Returns the message of a BrokenInvariant thrown by the action, or a marker when nothing is
// thrown; any other exception passes on to the test.
template <class F> std::string brokenInvariantMessage(F&& action) {
  try {
    action();
  } catch (const BrokenInvariant& error) { return error.message(); }
  return "(no broken invariant)";
}

struct Named {
  const char* name;
  const char* typeName;
};

// The model and the screen are looked up by key in the fixture's archives; the type names for
// "owner" and "friends" come from the fixture's Person model, with the plural "People".
TEST(DisplayNameConformances, VariablesOfTheFixtureApp) {
  CurrentApplication current;
  const VXApplication& app = *VXApplication::current();
  auto contact = cast<VXModel>(app.archivedModelsIndexer()->getModelWithKey("VXModel_CONTACT"));
  auto screen = cast<VXModel>(app.archivedViewControllersIndexer()->getViewController("VXViewController_MAIN"));
  ASSERT_TRUE(contact && screen);
  const Named contactVariables[] = {
      {"name", "Text"},
      {"birthday", "Date"},
      {"score", "Int"},
      {"website", "Url"},
      {"flags", "List of True/False (Booleans)"},
      {"card", "Contacts - Record"},
      {"owner", "Person"},
      {"friends", "List of People"},
      {"rows", "List of Contact Rows"},
  };
  for (const Named& expected : contactVariables) {
    Ref<VXVariable> variable = contact->getVariableWithName(expected.name);
    ASSERT_TRUE(variable) << expected.name;
    EXPECT_EQ(typeName(variable), expected.typeName) << expected.name;
    // The variable's type descriptor names the same type.
    EXPECT_EQ(typeName(*SelectParameterTypeDTO::withVariable(variable)), expected.typeName) << expected.name;
  }
  // A screen variable typed by the model is named after the model's display name.
  EXPECT_EQ(typeName(screen->getVariableWithName("selected")), "Contact");
}

// The expected names follow the order of the function's declared arguments, so the vector is
// compared whole.
TEST(DisplayNameConformances, ArgumentsOfTheFixtureAppsFunction) {
  CurrentApplication current;
  auto function =
      cast<VXFunction>(VXApplication::current()->archivedFunctionsIndexer()->getFunctionWithKey("VXFunction_SHARE"));
  ASSERT_TRUE(function);
  const std::vector<std::string> expected = {
      "Text",    "Int",          "True/False (Boolean)", "Number", "Date-Time",
      "Contact", "List of Urls", "List of People",       "Screen",
  };
  std::vector<std::string> names;
  for (const Ref<VXMethodArgument>& argument : function->functionArgumentsArray()) {
    names.push_back(typeName(argument));
    // Each argument's descriptor must agree with the name the argument gives.
    EXPECT_EQ(typeName(*SelectParameterTypeDTO::withMethodArg(argument)), names.back()) << *argument->name();
  }
  EXPECT_EQ(names, expected);
  // The return argument is named in the same way as the inputs.
  EXPECT_EQ(typeName(function->returnFunctionArgument()), "Color");
}

// Builds a bare argument from its type fields; modelId is empty unless a model unique id is given.
Ref<VXMethodArgument> argument(VXMethodArgumentType type, ObjCClass* argumentClass, ObjCClass* arrayClass,
                               std::optional<std::string> modelId = std::nullopt) {
  auto result = std::make_shared<VXMethodArgument>();
  result->setType(type);
  result->setArgumentClass(argumentClass);
  result->setArrayClass(arrayClass);
  result->setVxObjectUniqueId(std::move(modelId));
  return result;
}

TEST(DisplayNameConformances, ArgumentKinds) {
  CurrentApplication current;
  ObjCClass* text = NSString::staticClass();
  ObjCClass* url = NSURL::staticClass();
  struct Case {
    Ref<VXMethodArgument> argument;
    const char* typeName;
  } cases[] = {
      // Number kinds are lists of their own class whatever arrayClass holds.
      {argument(VXMethodArgumentTypeInteger, nullptr, text), "List of Ints"},
      {argument(VXMethodArgumentTypeBool, nullptr, text), "List of True/False (Booleans)"},
      {argument(VXMethodArgumentTypeFloat, nullptr, text), "List of Numbers"},
      {argument(VXMethodArgumentTypeFloat, text, nullptr), "Number"},
      // An object list is named by arrayClass; argumentClass is not read.
      {argument(VXMethodArgumentTypeObject, text, url), "List of Urls"},
      {argument(VXMethodArgumentTypeVXObject, nullptr, nullptr, "VXModel_CONTACT"), "Contact"},
      {argument(VXMethodArgumentTypeVXObject, nullptr, url, "VXModel_PERSON"), "List of People"},
      // Slots without the type fields their kind needs have no name.
      {argument(VXMethodArgumentTypeObject, nullptr, nullptr), "(none)"},
      {argument(VXMethodArgumentTypeVXObject, nullptr, nullptr), "(none)"},
      {argument(VXMethodArgumentTypeVXObject, nullptr, nullptr, "VXModel_MISSING"), "(none)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(typeName(c.argument), c.typeName) << c.argument->jsonDictionary()->description();

  // Block arguments have no type name and throw instead of returning null.
  EXPECT_EQ(brokenInvariantMessage([&] { typeName(argument(VXMethodArgumentTypeBlock, nullptr, nullptr)); }),
            "Cannot create classTypeDisplayableName for block types");
  // An enum value outside the known kinds reaches the default branch and throws its own message.
  EXPECT_EQ(brokenInvariantMessage([&] { typeName(argument(static_cast<VXMethodArgumentType>(9), text, nullptr)); }),
            "Should not reach @unknown default");
}

TEST(DisplayNameConformances, VariableKindsAndTypeDescriptors) {
  CurrentApplication current;
  auto listOfUrls = VXVariable::variableWithClass(NSString::staticClass());
  // Setting arrayClass turns the variable into a list named by that class.
  listOfUrls->setArrayClass(NSURL::staticClass());  // variableClass is not read for a list
  auto untyped = VXVariable::variableWithClass(NSString::staticClass());
  // A variable with no class and no model id has no name.
  untyped->setVariableClass(nullptr);
  EXPECT_EQ(typeName(listOfUrls), "List of Urls");
  // Unique ids are resolved through the current app, for cells as well as for models.
  EXPECT_EQ(typeName(VXVariable::variableWithVxObjectUniqueId("VXCell_ROW")), "Contact Row");
  EXPECT_EQ(typeName(VXVariable::arrayVariableOfVXObjectUniqueId("VXModel_CONTACT")), "List of Contacts");
  EXPECT_EQ(typeName(untyped), "(none)");

  struct Case {
    Ref<SelectParameterTypeDTO> descriptor;
    const char* typeName;
  } cases[] = {
      {SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), "VXModel_PERSON", std::nullopt), "Person"},
      {SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), "VXModel_PERSON", true), "List of People"},
      {SelectParameterTypeDTO::withTypeClass(NSNumber::staticClass(), std::nullopt, std::nullopt), "Number"},
      {SelectParameterTypeDTO::withTypeClass(NSNumber::staticClass(), std::nullopt, true), "List of Numbers"},
      {SelectParameterTypeDTO::withTypeClass(nullptr, std::nullopt, true), ""},  // nothing set: the empty text
  };
  for (const Case& c : cases) EXPECT_EQ(typeName(*c.descriptor), c.typeName);
}

// A variable class that names its type through the runtime.
class RenamedVariable : public VXVariable {
  VX_OBJECT_NAMED(RenamedVariable, VXVariable, "DisplayNameConformancesTests.RenamedVariable")
 public:
  // Fixed answer, so the test can tell the property apart from the built-in naming.
  static Ref<NSAttributedString> typeName(const RenamedVariable*) { return NSAttributedString::withString("Renamed"); }
  // Declares "classTypeDisplayableName" as a runtime property that reads typeName.
  static void declareRuntimeFace(objc::ClassDeclaration<RenamedVariable>& d) {
    d.property("classTypeDisplayableName", &RenamedVariable::typeName);
  }
};

// After declaration the subclass's property answers for the protocol. A plain variable answers the
// same message with its own name, "Url".
TEST(DisplayNameConformances, TheRuntimePropertyAnswersForTheProtocol) {
  objc::declareClasses<RenamedVariable>();
  auto variable = std::make_shared<RenamedVariable>()->initWithVariableClass(NSString::staticClass());
  EXPECT_EQ(typeName(variable), "Renamed");
  EXPECT_EQ(objc::send<Ref<NSAttributedString>>(VXVariable::variableWithClass(NSURL::staticClass()),
                                                "classTypeDisplayableName")
                ->string(),
            "Url");
}

// The type descriptor's display name is reached from C++ only; the
// argument's and the variable's answer the runtime property.
TEST(DisplayNameConformances, TheDescriptorsNameIsNoMessage) {
  // Argument and variable list the name in the same column, while the descriptor lists it in
  // another, matching the rule in the comment above.
  RuntimeFaceTable::expectRows({
      {"VXMethodArgument", {"classTypeDisplayableName"}, {}, {}, {}},
      {"VXVariable", {"classTypeDisplayableName"}, {}, {}, {}},
      {"VXFCore.SelectParameterTypeDTO", {}, {"classTypeDisplayableName"}, {}, {}},
  });
}

// VXModel conforms to TypeDisplayNameProtocol. Each case is a kind of model, and the name checked
// is that of the kind, not of the object.
TEST(DisplayNameConformances, ModelKindNames) {
  CurrentApplication current;
  const VXApplication& app = *VXApplication::current();
  EXPECT_TRUE(VXModel::staticClass()->conformsToProtocol(TypeDisplayNameProtocol::protocol()));
  struct Case {
    Ref<VXModel> model;
    const char* typeDisplayName;
  } cases[] = {
      {VXModel::model(), "Model"},
      {VXBackendModel::backendModel(), "Server Data Type"},  // declared by the backend library
      {VXView::viewWithFrame({}), "Model"},                  // a view has no kind name of its own
      {cast<VXModel>(app.archivedViewControllersIndexer()->getViewController("VXViewController_MAIN")), "Screen"},
      {cast<VXModel>(app.archivedCellsIndexer()->getCellWithKey("VXCell_ROW")), "Cell"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeDisplayNameProtocol::typeDisplayName(c.model), c.typeDisplayName);
}

}  // namespace

}  // namespace DisplayNameConformancesTests
