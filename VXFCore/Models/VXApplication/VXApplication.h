#pragma once
// The root of the object graph that an app description describes, itself an
// archived object whose JSON form is the top level of "app.json". It owns
// one typed archive per kind of archived object, the application
// information, the custom fonts helper, the tags manager and the extra
// helpers of the deliverables that extend it, and looks objects up across
// its archives through its merged archive.
//
// Deliverables extend the application through the hook protocols
// VXApplicationStudioDelegate, VXApplicationBackendDelegate,
// VXApplicationFavoriteElementsDelegate, VXApplicationApplicationsSyncDelegate
// and VXApplicationPluginsDelegate: when the application's class adopts one,
// its operations are called, in that order of protocols, at the end of each
// initialiser and of jsonDictionary().
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"

class ApplicationInfoHelper;
class ArchivedAPIRequestsIndexer;
class ArchivedAPIServersIndexer;
class ArchivedAPIsIndexer;
class ArchivedMergedVXObjectsIndexer;
class ArchivedVXCellsIndexer;
class ArchivedVXFunctionsIndexer;
class ArchivedVXImageAssetsIndexer;
class ArchivedVXModelsIndexer;
class ArchivedVXProtocolsIndexer;
class ArchivedVXSeguesIndexer;
class ArchivedVXTagsIndexer;
class ArchivedVXViewControllersIndexer;
class CustomFontsHelper;
class SingletonsHelper;
class UIWindow;
class VXAppDelegate;
class VXTagsManager;

class VXApplication : public VXCurrentApplication {
  VX_OBJECT(VXApplication, VXObject)
 public:
  using ExtraHelpersDict = std::map<std::string, id, std::less<>>;

  VXApplication() = default;  // not initialised yet: use an initialiser or a factory
  /// A new, empty application.
  static Ref<VXApplication> application();
  /// The application of the top-level dictionary of an app description.
  static Ref<VXApplication> applicationWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary);

  /// Empty archives, the default application information, a fresh unique id,
  /// the tags manager and the fonts helper; then the hooks.
  id init() override;
  /// The archives and the application information from their keys (a
  /// missing key or a value that is not a JSON object gives an empty one),
  /// the envelope, the fonts helper and the tags manager; then the hooks.
  /// A unique id that cannot name the application's folder (empty, ".",
  /// "..", or holding "/" or NUL) is a broken invariant.
  id initWithJSONDictionary(const Ref<NSDictionary>& jsonDictionary) override;
  /// The envelope, the eleven archives and the application information;
  /// then the hooks, which may add keys. The fonts helper writes nothing.
  /// An application read while its class does not adopt the backend's hook
  /// writes back the backend's two keys ("archivedBackendModelsIndexer",
  /// "backendModelsSchemaManager") as it read them.
  Ref<NSMutableDictionary> jsonDictionary() const override;

  /// A member of the app description that initWithJSONDictionary read as
  /// empty because its value is not a JSON object: its key and the kind of
  /// value it holds ("a string", "an array", ...).
  struct MemberReadAsEmpty {
    std::string key;
    std::string kind;
  };
  /// Those of the last reading, in the order they were read; none after init().
  const std::vector<MemberReadAsEmpty>& membersReadAsEmpty() const { return membersReadAsEmpty_; }

  const Ref<ArchivedVXFunctionsIndexer>& archivedFunctionsIndexer() const override { return archivedFunctionsIndexer_; }
  void setArchivedFunctionsIndexer(Ref<ArchivedVXFunctionsIndexer> indexer);
  const Ref<ArchivedVXProtocolsIndexer>& archivedProtocolsIndexer() const override { return archivedProtocolsIndexer_; }
  void setArchivedProtocolsIndexer(Ref<ArchivedVXProtocolsIndexer> indexer);
  const Ref<ArchivedVXViewControllersIndexer>& archivedViewControllersIndexer() const override {
    return archivedViewControllersIndexer_;
  }
  void setArchivedViewControllersIndexer(Ref<ArchivedVXViewControllersIndexer> indexer);
  const Ref<ArchivedVXModelsIndexer>& archivedModelsIndexer() const override { return archivedModelsIndexer_; }
  void setArchivedModelsIndexer(Ref<ArchivedVXModelsIndexer> indexer);
  const Ref<ArchivedVXImageAssetsIndexer>& archivedImageAssetsIndexer() const override {
    return archivedImageAssetsIndexer_;
  }
  void setArchivedImageAssetsIndexer(Ref<ArchivedVXImageAssetsIndexer> indexer);
  const Ref<ArchivedVXSeguesIndexer>& archivedSeguesIndexer() const override { return archivedSeguesIndexer_; }
  void setArchivedSeguesIndexer(Ref<ArchivedVXSeguesIndexer> indexer);
  const Ref<ArchivedVXCellsIndexer>& archivedCellsIndexer() const override { return archivedCellsIndexer_; }
  void setArchivedCellsIndexer(Ref<ArchivedVXCellsIndexer> indexer);
  const Ref<ArchivedAPIServersIndexer>& archivedServersIndexer() const override { return archivedServersIndexer_; }
  void setArchivedServersIndexer(Ref<ArchivedAPIServersIndexer> indexer);
  const Ref<ArchivedAPIRequestsIndexer>& archivedRequestsIndexer() const override { return archivedRequestsIndexer_; }
  void setArchivedRequestsIndexer(Ref<ArchivedAPIRequestsIndexer> indexer);
  const Ref<ArchivedAPIsIndexer>& archivedAPIsIndexer() const override { return archivedAPIsIndexer_; }
  void setArchivedAPIsIndexer(Ref<ArchivedAPIsIndexer> indexer);
  const Ref<ArchivedVXTagsIndexer>& archivedTagsIndexer() const override { return archivedTagsIndexer_; }
  void setArchivedTagsIndexer(Ref<ArchivedVXTagsIndexer> indexer);

  /// The lookup across the archives by unique id; made on first use, then
  /// always the same object.
  const Ref<ArchivedMergedVXObjectsIndexer>& archivedMergedIndexer() override;
  /// The merged archive as stored: none until first used or set.
  const Ref<ArchivedMergedVXObjectsIndexer>& storedArchivedMergedIndexer() const { return archivedMergedIndexer_; }
  void setArchivedMergedIndexer(Ref<ArchivedMergedVXObjectsIndexer> indexer) {
    archivedMergedIndexer_ = std::move(indexer);
  }

  const Ref<ApplicationInfoHelper>& applicationInfoHelper() const { return applicationInfoHelper_; }
  void setApplicationInfoHelper(Ref<ApplicationInfoHelper> helper);
  /// Reading it while there is none is a broken invariant.
  const Ref<CustomFontsHelper>& customFontsHelper() const;
  void setCustomFontsHelper(Ref<CustomFontsHelper> helper);
  const Ref<VXTagsManager>& tagsManager() const override { return tagsManager_; }
  void setTagsManager(Ref<VXTagsManager> manager);

  /// Extra helpers by slot raw value (VXApplicationExtraHelpersEnum).
  const ExtraHelpersDict& extraHelpersDict() const { return extraHelpersDict_; }
  ExtraHelpersDict& extraHelpersDict() { return extraHelpersDict_; }
  id archivedBackendModelsIndexer() const override;
  id backendUserAuthManager() const override;

  /// The current application of the process, or none.
  static Ref<VXApplication> current();
  /// Makes an application (or none) current: the previous application's
  /// custom fonts are unregistered, the new one's registered.
  static void setCurrent(Ref<VXApplication> application);

  /// The names and user-information key of the run state notifications.
  struct StateNotification {
    static constexpr const char* DidStart = "VXApplicationStateNotificationDidStart";
    static constexpr const char* DidStop = "VXApplicationStateNotificationDidStop";
    static constexpr const char* vxApplicationUniqueIdKey = "vxAppUniqueId";
  };

  /// Running: from loadApp until stopRunning, while the delegate object is set.
  bool isRunning() const override { return sharedAppDelegate_ != nullptr; }
  id runningWindow() const override;
  const Ref<VXAppDelegate>& sharedAppDelegate() const { return sharedAppDelegate_; }
  /// Sets the delegate object alone (loadApp and stopRunning also set the
  /// singletons); the application runs while one is set.
  void setSharedAppDelegate(Ref<VXAppDelegate> delegate) { sharedAppDelegate_ = std::move(delegate); }
  const Ref<SingletonsHelper>& singletonsHelper() const { return singletonsHelper_; }
  /// Starts the application in the window: a new singletons helper, the
  /// delegate object, "DidStart", then the launch segue (if any) with no
  /// source screen. The window must be given.
  void loadApp(const Ref<UIWindow>& window);
  /// The studio hooks' didSaveJsonString / didDeleteObject, when the class
  /// adopts VXApplicationStudioDelegate.
  void archiveDidChange(const id& archive, const std::string* jsonString, std::string_view key,
                        bool withFirebaseSync) override;
  /// Drops the singletons and the delegate object, then posts "DidStop".
  void stopRunning();
  /// Removes the application's user defaults and lets the backend reset.
  void resetData();
  void postDidStartStateNotification();
  void postDidStopStateNotification();

  /// Its archives, helpers and run operations; makes the hook protocols, so
  /// that adopting one needs no particular registration order.
  static void declareRuntimeFace(objc::ClassDeclaration<VXApplication>& d);

 private:
  void callHooks(std::initializer_list<std::pair<ObjCProtocol*, const char*>> hooks, const id& argument) const;
  /// The JSON object under `key` of the app description; none when the key
  /// is missing or holds another kind of value, which is noted in
  /// membersReadAsEmpty.
  Ref<NSDictionary> objectMember(const NSDictionary& json, std::string_view key);

  Ref<ArchivedVXFunctionsIndexer> archivedFunctionsIndexer_;
  Ref<ArchivedVXProtocolsIndexer> archivedProtocolsIndexer_;
  Ref<ArchivedVXViewControllersIndexer> archivedViewControllersIndexer_;
  Ref<ArchivedVXModelsIndexer> archivedModelsIndexer_;
  Ref<ArchivedVXImageAssetsIndexer> archivedImageAssetsIndexer_;
  Ref<ArchivedVXSeguesIndexer> archivedSeguesIndexer_;
  Ref<ArchivedVXCellsIndexer> archivedCellsIndexer_;
  Ref<ArchivedAPIServersIndexer> archivedServersIndexer_;
  Ref<ArchivedAPIRequestsIndexer> archivedRequestsIndexer_;
  Ref<ArchivedAPIsIndexer> archivedAPIsIndexer_;
  Ref<ArchivedVXTagsIndexer> archivedTagsIndexer_;
  Ref<ArchivedMergedVXObjectsIndexer> archivedMergedIndexer_;
  Ref<ApplicationInfoHelper> applicationInfoHelper_;
  Ref<CustomFontsHelper> customFontsHelper_;
  Ref<VXTagsManager> tagsManager_;
  ExtraHelpersDict extraHelpersDict_;
  // The backend's keys as read, while no backend hook reads them; none
  // otherwise.
  Ref<NSDictionary> keptBackendKeys_;
  std::vector<MemberReadAsEmpty> membersReadAsEmpty_;
  Ref<SingletonsHelper> singletonsHelper_;
  Ref<VXAppDelegate> sharedAppDelegate_;
};
