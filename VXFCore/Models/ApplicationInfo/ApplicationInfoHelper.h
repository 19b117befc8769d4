#pragma once
// The application-wide information of one application: bundle identity and
// versions, supported orientations, how the application starts, its logo,
// the model handling push messages and its backend project settings. One
// property-list dictionary keyed like an app's Info.plist, archived flat
// under "applicationInfoHelper" of the app description.
//
// Three keys are spelled differently in the archive and in memory:
// "AppStoreId"/"AppStoreID", "TeamId"/"TeamID" and
// "pushNotificationsHandleVXModelUniqueId"/"PushNotificationsHandleVXModelUniqueId".
//
// The backend configuration text (firebaseConfigDataStr) is a credential of
// the backend project: nothing here logs or describes it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Runtime/ObjCClass.h"
#include "VXFCore/Models/ApplicationInfo/ArchivableHelper.h"
#include "VXFCore/Models/VXObject/JSONDictCodable.h"

class ArchivedVXImageAssetsIndexer;
class VXImageAsset;
class VXSegue;

class ApplicationInfoHelper : public NSObject, public ArchivableHelper, public JSONDictEncodable {
  VX_OBJECT(ApplicationInfoHelper, NSObject)
 public:
  /// The keys of the information, in declaration order; rawValue gives the
  /// key used in memory.
  enum class InfoPropertyKey {
    developmentRegion,
    appStoreId,
    teamId,
    bundleId,
    bundleName,
    bundleVersionNumber,
    bundleBuildNumber,
    supportedInterfaceOrientations,
    supportedInterfaceOrientationsForIpad,
    launchSegueViewControllerUniqueId,
    launchSegueInitNavigationController,
    launchSegueUniqueId,
    logoVXImageAssetUniqueId,
    pushNotificationsEnabled,
    pushNotificationsAskPermission,
    pushNotificationsHandleVXModelUniqueId,
    firebaseConfigDataStr,
    firebaseIosAppId,
    firebaseProjectId,
    firebaseUserBackendModelUniqueId,
    firebaseProjectFullyCreated,
  };
  static const char* rawValue(InfoPropertyKey key);

  enum class DeviceOrientation { portrait, portraitUpsideDown, landscapeLeft, landscapeRight };
  static const char* rawValue(DeviceOrientation orientation);
  /// The orientation with that raw value, or none.
  static std::optional<DeviceOrientation> deviceOrientation(std::string_view rawValue);

  /// "app.vexlune.{CFBundleName}": the braces and key are part of the text.
  static const std::string& defaultBundleName();

  ApplicationInfoHelper() = default;  // empty; use an initialiser or a factory

  /// A new information with the defaults: "en", defaultBundleName, an empty
  /// name, "1.0", "1", portrait only on both devices, no navigation
  /// controller at launch.
  virtual Ref<ApplicationInfoHelper> init();
  /// Without a dictionary the information stays empty (no defaults);
  /// with one it is read through "updateWith:completionBlock:".
  virtual Ref<ApplicationInfoHelper> initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);
  static Ref<ApplicationInfoHelper> helper();
  static Ref<ApplicationInfoHelper> helperWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  /// Reads the archived dictionary key by key. A required key that is
  /// missing or of another kind leaves its value as it was; orientation
  /// texts that name no orientation are skipped.
  void updateWith(const Ref<NSDictionary>& jsonDictionary, const std::function<void()>& completionBlock) override;
  /// The archived dictionary. Required values that were never stored are
  /// written with their defaults, so the result always reads back.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// The stored information, by memory key.
  const NSDictionary& applicationInfo() const { return *applicationInfo_; }

  // Required values. While nothing is stored (an information read without
  // a dictionary) the getters answer the defaults of init().
  std::string developmentRegion() const;
  void setDevelopmentRegion(const std::string& value);
  std::string bundleName() const;
  void setBundleName(const std::string& value);
  /// Sets the bundle name only while it is empty.
  void updateBundleNameIfEmpty(const std::string& newBundleName);
  std::string bundleId() const;
  void setBundleId(const std::string& value);
  std::string bundleVersionNumber() const;
  void setBundleVersionNumber(const std::string& value);
  std::string bundleBuildNumber() const;
  void setBundleBuildNumber(const std::string& value);
  std::vector<DeviceOrientation> supportedInterfaceOrientations() const;
  void setSupportedInterfaceOrientations(const std::vector<DeviceOrientation>& orientations);
  std::vector<DeviceOrientation> supportedInterfaceOrientationsForIpad() const;
  void setSupportedInterfaceOrientationsForIpad(const std::vector<DeviceOrientation>& orientations);
  bool launchSegueInitNavController() const;
  void setLaunchSegueInitNavController(bool value);

  // Optional texts: none when absent or not text; setting none removes.
  std::optional<std::string> appStoreId() const;
  void setAppStoreId(const std::optional<std::string>& value);
  std::optional<std::string> teamId() const;
  void setTeamId(const std::optional<std::string>& value);
  std::optional<std::string> logoVXImageAssetUniqueId() const;
  void setLogoVXImageAssetUniqueId(const std::optional<std::string>& value);
  std::optional<std::string> pushNotificationsHandleVXModelUniqueId() const;
  void setPushNotificationsHandleVXModelUniqueId(const std::optional<std::string>& value);
  std::optional<std::string> firebaseConfigDataStr() const;
  void setFirebaseConfigDataStr(const std::optional<std::string>& value);
  std::optional<std::string> firebaseIosAppId() const;
  void setFirebaseIosAppId(const std::optional<std::string>& value);
  std::optional<std::string> firebaseProjectId() const;
  void setFirebaseProjectId(const std::optional<std::string>& value);
  std::optional<std::string> firebaseUserBackendModelUniqueId() const;
  void setFirebaseUserBackendModelUniqueId(const std::optional<std::string>& value);
  /// False unless a boolean true is stored.
  bool firebaseProjectFullyCreated() const;
  void setFirebaseProjectFullyCreated(bool value);

  // The launch: a screen id or a segue id, never both. Setting one removes
  // the other; setting none removes only its own.
  std::optional<std::string> launchSegueVcUniqueId() const;
  void setLaunchSegueVcUniqueId(const std::optional<std::string>& value);
  std::optional<std::string> launchSegueUniqueId() const;
  void setLaunchSegueUniqueId(const std::optional<std::string>& value);

  /// The segue that starts the application, built anew on every read: the
  /// current application's archived segue named by launchSegueUniqueId; else
  /// a new set-root segue, not animated, to the screen launchSegueVcUniqueId;
  /// else none (also when the named segue does not exist or no application
  /// is current). Messages call it the launch segue (VXSegue::nameInMessages).
  Ref<VXSegue> launchSegue() const;
  /// The logo asset from `imageAssets`; none without a logo id (the archive
  /// is then not asked) or when the archive lacks it.
  Ref<VXImageAsset> getLogoImageAsset(const ArchivedVXImageAssetsIndexer& imageAssets) const;
  /// A fresh copy of the model handling push messages, from the current
  /// application's models archive; none without an id, a current
  /// application or such a model.
  id pushNotificationsHandleVXModel() const;

  std::string description() const override;

  /// Its initialisers, archive form and two properties; makes the archivable
  /// helper protocols.
  static void declareRuntimeFace(objc::ClassDeclaration<ApplicationInfoHelper>& d);

 private:
  /// Stores a valid property-list value under the key (none removes it); a
  /// value that is not a valid property list is dropped.
  void setInfoValue(const id& value, InfoPropertyKey key);
  id infoValue(InfoPropertyKey key) const;
  std::optional<std::string> infoText(InfoPropertyKey key) const;
  void setInfoText(InfoPropertyKey key, const std::optional<std::string>& value);
  std::vector<DeviceOrientation> orientations(InfoPropertyKey key) const;
  void setOrientations(InfoPropertyKey key, const std::vector<DeviceOrientation>& orientations);

  Ref<NSMutableDictionary> applicationInfo_ = NSMutableDictionary::dictionary();
};
