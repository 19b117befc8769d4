// The plugins' catalogues as the interpreter sees them: identifiers in
// catalogue order, display texts, class or instance methods, and the
// descriptors of arguments, blocks and results.
#include <gtest/gtest.h>

#include "CSV/CSVStreamWriter.h"
#include "Contacts/CNContact.h"
#include "Contacts/CNLabeledValue.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSString.h"
#include "Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "Models/Invocations/AvailableMethodsHelper.h"
#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXBlockMethodArgument.h"
#include "Models/Invocations/VXFunctionInterface.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXModel/VXModel.h"
#include "Methods/Contacts/VPLContacts.h"
#include "PluginsClassNames.h"

namespace {

struct Entry {
  std::string selector;
  std::optional<std::string> display;
  bool classMethod;
};

struct Catalogue {
  const char* name;
  std::string className;
  std::vector<Entry> entries;
};

class PluginCatalogues : public ::testing::TestWithParam<Catalogue> {};

TEST_P(PluginCatalogues, ListEveryEntryInOrderAsANewDescriptor) {
  const Catalogue& catalogue = GetParam();
  ObjCClass* cls = NSClassFromStringVexluneSafe(catalogue.className);
  ASSERT_TRUE(cls);
  ASSERT_TRUE(AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  ASSERT_EQ(methods.size(), catalogue.entries.size());
  for (size_t i = 0; i < methods.size(); ++i) {
    const Entry& entry = catalogue.entries[i];
    SCOPED_TRACE(entry.selector);
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), catalogue.className + "|" + entry.selector);
    EXPECT_EQ(methods[i]->customDisplaySelector(), entry.display);
    EXPECT_EQ(methods[i]->isClassMethod(), entry.classMethod);
    EXPECT_FALSE(methods[i]->targetPropertyKey());
    // The core finds it again from its identifier.
    EXPECT_TRUE(VXMethod::methodWithMethodUniqueIdentifier(methods[i]->methodUniqueIdentifier())->isEqual(methods[i].get()));
  }
  EXPECT_NE(AvailableMethodsProtocol::availableMethods(cls)[0], methods[0]);  // built anew
}

std::vector<Entry> contactEntries() {
  std::vector<Entry> entries;
  for (const char* selector : {"identifier", "namePrefix", "givenName", "middleName", "familyName", "previousFamilyName",
                               "nameSuffix", "nickname", "phoneticGivenName", "phoneticMiddleName", "phoneticFamilyName",
                               "jobTitle", "departmentName", "organizationName", "phoneticOrganizationName",
                               "getPostalAddresses", "getEmailAddresses", "getUrlAddresses", "getPhoneNumbers"})
    entries.push_back({selector, std::nullopt, false});
  return entries;
}

std::vector<Entry> addressEntries() {
  std::vector<Entry> entries;
  for (const char* selector : {"street", "city", "state", "postalCode", "country", "ISOCountryCode",
                               "subAdministrativeArea", "subLocality"})
    entries.push_back({selector, std::nullopt, false});
  return entries;
}

INSTANTIATE_TEST_SUITE_P(
    Providers, PluginCatalogues,
    ::testing::Values(
        Catalogue{"Contacts", "VXFPlugins.VPLContacts",
                  {{"isAccessGranted", std::nullopt, true},
                   {"requestAccess:", "Request Access To Contacts", true},
                   {"hasRequestedAccess", std::nullopt, true},
                   {"fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:", "Fetch Contacts", true},
                   {"getAllContactsCountWithSuccessBlock:", "Fetch Contacts", true},
                   {"getAllContactsInCSVWithCustomCsvName:successBlock:errorBlock:noAuthorizationBlock:",
                    "Fetch Contacts", true}}},
        Catalogue{"Contact", "CNContact", contactEntries()},
        Catalogue{"PostalAddress", "CNPostalAddress", addressEntries()},
        Catalogue{"CSVWriter", "CSVStreamWriter",
                  {{"createCSVAt:", "Create CSV At Path", true},
                   {"beginRow", std::nullopt, false},
                   {"writeField:quoted:", "Write Field", false},
                   {"generateRandomCSVTempPath", "Generate Random CSV Temp Path", true},
                   {"saveCsv", "Save CSV", false}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluginCatalogues, TheExportDescribesItsBlocksOnModels) {
  auto method = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VPLContacts|getAllContactsInCSVWithCustomCsvName:successBlock:errorBlock:noAuthorizationBlock:");
  const auto& arguments = method->methodArgumentsArray();
  ASSERT_EQ(arguments.size(), 4u);
  EXPECT_EQ(arguments[0]->name(), "csv name");
  EXPECT_EQ(arguments[0]->argumentClass(), NSString::staticClass());
  auto success = cast<VXBlockMethodArgument>(arguments[1]);
  ASSERT_TRUE(success);
  EXPECT_EQ(success->name(), "Success Block");
  EXPECT_FALSE(success->canBeNil());
  EXPECT_EQ(success->blockFuncInterface()->objectClass(), VXModel::staticClass());
  const auto& inputs = success->blockFuncInterface()->functionArgumentsArray();
  ASSERT_EQ(inputs.size(), 2u);
  EXPECT_EQ(inputs[0]->name(), "csv path");
  EXPECT_EQ(inputs[1]->name(), "count contacts");
  EXPECT_EQ(cast<VXBlockMethodArgument>(arguments[3])->blockFuncInterface()->functionArgumentsArray().size(), 0u);

  auto fetch = VXMethod::methodWithMethodUniqueIdentifier(
      "VXFPlugins.VPLContacts|fetchContactsWithSuccessBlock:errorBlock:noAuthorizationBlock:");
  const auto& list = cast<VXBlockMethodArgument>(fetch->methodArgumentsArray()[0])->blockFuncInterface()->functionArgumentsArray()[0];
  EXPECT_EQ(list->argumentClass(), NSMutableArray::staticClass());
  EXPECT_EQ(list->arrayClass(), CNContact::staticClass());
  EXPECT_TRUE(list->canBeNil());
}

TEST(PluginCatalogues, TheCoreTableNamesEveryProviderOfTheLibrary) {
  const auto table = AvailableMethodsHelper().classNamesWithMethodsArray();
  for (std::string_view name : PluginsClassNames::registered) {
    if (name == PluginsClassNames::CSVStreamWriter) continue;  // reached only through identifiers
    EXPECT_NE(std::find(table.begin(), table.end(), name), table.end()) << name;
  }
}

}  // namespace
