/*
 * Maps each slot to its raw value through a table indexed by the case number, and reads or writes
 * the application's extraHelpersDict under that raw value, stopping the process with fatalError
 * when a slot to read is empty or a helper to store is missing.
 */
#include "VXFCore/Models/VXApplication/VXApplicationExtraHelpersEnum.h"

#include <array>
#include <string>

#include "VXFCore/Models/VXApplication/VXApplication.h"

namespace {

// Entry i must be the name of case i, because rawValue indexes this table by the case and
// initWithRawValue turns the found index back into a case.
constexpr std::array<std::string_view, 18> rawValues = {
    "codeGeneratorIssuesHelper",
    "archivedTagsIndexer",
    "archivedBackendModelsIndexer",
    "tagsManager",
    "favoritesHelper",
    "firebaseSyncHelper",
    "firebaseArchivedHelpersSyncHelper",
    "firebaseStorageSyncManager",
    "firebaseImageAssetSyncHelper",
    "lastModifiedDateHelper",
    "imageAssetsManager",
    "backendRecordsManager",
    "backendUserAuthManager",
    "backendModelsSchemaManager",
    "backendPushNotificationRegisterHelper",
    "backendPushNotificationSendHelper",
    "backendFunctionsCallHelper",
    "localNotificationsHelper",
};
// Ties the table's length to the last case, so that it holds exactly one entry per case up to
// localNotificationsHelper.
static_assert(rawValues.size() == VXApplicationExtraHelpersEnum::localNotificationsHelper + 1);

}  // namespace

std::optional<VXApplicationExtraHelpersEnum> VXApplicationExtraHelpersEnum::initWithRawValue(
    std::string_view rawValue) {
  // A linear scan that stops at the first match: "tagsManager" is found at index 3 and gives case
  // tagsManager, while an unknown text runs past all 18 entries and gives none.
  for (size_t i = 0; i < rawValues.size(); ++i)
    if (rawValues[i] == rawValue) return VXApplicationExtraHelpersEnum(static_cast<Case>(i));
  return std::nullopt;
}

std::string_view VXApplicationExtraHelpersEnum::rawValue() const { return rawValues[value_]; }

id VXApplicationExtraHelpersEnum::getHelper(const VXApplication& application) const {
  const auto& helpers = application.extraHelpersDict();
  auto it = helpers.find(rawValue());
  if (it == helpers.end()) fatalError("The application has no extra helper " + std::string(rawValue()));
  return it->second;
}

void VXApplicationExtraHelpersEnum::setHelper(id helper, VXApplication& application) const {
  if (!helper) fatalError("Cannot store no object as extra helper " + std::string(rawValue()));
  // insert_or_assign replaces a helper already in the slot instead of keeping the first one.
  application.extraHelpersDict().insert_or_assign(std::string(rawValue()), std::move(helper));
}

void VXApplicationExtraHelpersEnum::wrongHelperClass(const std::string& wanted) const {
  fatalError("The extra helper " + std::string(rawValue()) + " is not a " + wanted);
}
