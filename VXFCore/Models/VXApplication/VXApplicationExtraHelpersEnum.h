#pragma once
// The slots of an application's extra helpers: per-application helpers of
// the deliverables that extend the core (backend, plugins), kept in the
// application's extraHelpersDict under the slot's raw value, which is the
// case name. Slots are filled while the application is built; a slot set
// again is replaced, and slots are never removed.
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/Ref.h"

class VXApplication;

class VXApplicationExtraHelpersEnum {
 public:
  enum Case {
    codeGeneratorIssuesHelper,
    archivedTagsIndexer,
    archivedBackendModelsIndexer,
    tagsManager,
    favoritesHelper,
    firebaseSyncHelper,
    firebaseArchivedHelpersSyncHelper,
    firebaseStorageSyncManager,
    firebaseImageAssetSyncHelper,
    lastModifiedDateHelper,
    imageAssetsManager,
    backendRecordsManager,
    backendUserAuthManager,
    backendModelsSchemaManager,
    backendPushNotificationRegisterHelper,
    backendPushNotificationSendHelper,
    backendFunctionsCallHelper,
    localNotificationsHelper,
  };

  constexpr VXApplicationExtraHelpersEnum(Case value) : value_(value) {}
  /// The case whose name is `rawValue`, or none.
  static std::optional<VXApplicationExtraHelpersEnum> initWithRawValue(std::string_view rawValue);

  constexpr Case value() const { return value_; }
  std::string_view rawValue() const;
  bool operator==(const VXApplicationExtraHelpersEnum&) const = default;

  /// The helper in this slot of the application; an empty slot is a broken
  /// invariant.
  id getHelper(const VXApplication& application) const;
  /// The same, as class T; a helper of another class is a broken invariant.
  template <class T> Ref<T> getHelperAs(const VXApplication& application) const {
    auto helper = std::dynamic_pointer_cast<T>(getHelper(application));
    if (!helper) wrongHelperClass(T::staticClass()->name());
    return helper;
  }
  /// Stores the helper in this slot, replacing any earlier one.
  void setHelper(id helper, VXApplication& application) const;

 private:
  [[noreturn]] void wrongHelperClass(const std::string& wanted) const;
  Case value_;
};
