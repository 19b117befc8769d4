/*
 * Adds the runtime-visible methods and properties of the archive helper, the general archive, nine
 * typed archives, the merged archive, the application and its app delegate, then hands all sixteen
 * classes to objc::registerClasses. Each message is a lambda or member pointer that forwards to
 * the C++ member of the same role, converting arguments and results between runtime and C++ types
 * on the way. Object arguments that must be given pass through required, which stops the process
 * with fatalError naming the selector. The whole registration runs once per process, however often
 * registerVXApplicationClasses is called.
 */
#include "Foundation/NSString.h"
#include "Helpers/ArchiveHelper/ArchiveHelper.h"
#include "Models/ApplicationInfo/ApplicationInfoHelper.h"
#include "Models/ArchivedIndexers/ArchivedAPIRequestsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedAPIServersIndexer.h"
#include "Models/ArchivedIndexers/ArchivedAPIsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedBackendModelsIndexerGettersProtocol.h"
#include "Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXCellsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXFunctionsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXImageAssetsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXModelsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXProtocolsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXSeguesIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "Models/ArchivedIndexers/ArchivedVXViewControllersIndexer.h"
#include "Models/CustomFonts/CustomFontsHelper.h"
#include "Models/VXApplication/VXApplication.h"
#include "Models/VXApplication/VXApplicationApplicationsSyncDelegate.h"
#include "Models/VXApplication/VXApplicationBackendDelegate.h"
#include "Models/VXApplication/VXApplicationFavoriteElementsDelegate.h"
#include "Models/VXApplication/VXApplicationPluginsDelegate.h"
#include "Models/VXApplication/VXApplicationStudioDelegate.h"
#include "Helpers/Singletons/SingletonsHelper.h"
#include "Models/VXApplication/VXAppDelegate.h"
#include "Runtime/ObjCRuntime.h"

namespace {

using General = ArchivedGeneralObjectsIndexer;

// Converts each string to an NSString in the same order, reserving room first; an empty vector
// gives an empty array.
Ref<NSArray> textList(const std::vector<std::string>& texts) {
  std::vector<id> objects;
  objects.reserve(texts.size());
  for (const std::string& text : texts) objects.push_back(NSString::stringWithUTF8String(text));
  return NSArray::arrayWithObjects(std::move(objects));
}

// An object argument that must be given.
template <class T>
const Ref<T>& required(const Ref<T>& object, const char* selector) {
  // The message names the selector, for example "setModel: needs an object"; on success the same
  // reference is returned, so callers can dereference it or pass it on directly.
  if (!object) fatalError(std::string(selector) + " needs an object");
  return object;
}

// The helper's "init" does no setup and returns the helper itself, and JSONStringForVXObject:
// forwards to jsonString.
void registerArchiveHelper() {
  ObjCClass* cls = ArchiveHelper::staticClass();
  cls->addInstanceMethod(
      "init", +[](ArchiveHelper* self) { return self->self(); });
  cls->addInstanceMethod(
      "JSONStringForVXObject:", +[](ArchiveHelper* self, Ref<VXObject> object) { return self->jsonString(object); });
}

void registerGeneralArchive() {
  ObjCClass* cls = General::staticClass();
  cls->addInstanceMethod(
      "init", +[](General* self) { return self->init(); });
  cls->addInstanceMethod(
      "initWithJSONDictionary:",
      +[](General* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  cls->addInstanceMethod(
      "JSONDictionary", +[](General* self) -> Ref<NSDictionary> { return self->jsonDictionary(); });
  cls->addInstanceMethod(
      "jsonStringsDict", +[](General* self) { return self->jsonStringsDict(); });
  cls->addInstanceMethod(
      "setJsonStringsDict:", +[](General* self, Ref<NSDictionary> texts) {
        // The dictionary is dereferenced only after required has checked it, so a nil argument
        // stops with a named error instead of dereferencing null.
        self->setJsonStringsDict(*required(texts, "setJsonStringsDict:"));
      });
  cls->addInstanceMethod(
      "displayNameForKey:", +[](General* self, std::string key) -> Ref<NSString> {
        std::optional<std::string> name = self->displayName(key);
        // A key with no display name answers nil rather than an empty string.
        return name ? NSString::stringWithUTF8String(std::move(*name)) : nullptr;
      });
  cls->addInstanceMethod(
      "setArchivedObjectJSONString:forKey:", +[](General* self, std::string text, std::string key) {
        self->setArchivedObjectJSONString(std::move(text), key);
      });
  // The forms without the sync flag call the overloads that take no flag, so whatever those
  // overloads do by default applies.
  cls->addInstanceMethod(
      "setArchivedObjectJSONString:forKey:withFirebaseSync:",
      +[](General* self, std::string text, std::string key, bool sync) {
        self->setArchivedObjectJSONString(std::move(text), key, sync);
      });
  cls->addInstanceMethod(
      "deleteArchivedObjectForKey:", +[](General* self, std::string key) { self->deleteArchivedObject(key); });
  cls->addInstanceMethod(
      "deleteArchivedObjectForKey:withFirebaseSync:",
      +[](General* self, std::string key, bool sync) { self->deleteArchivedObject(key, sync); });
  cls->addInstanceMethod(
      "allKeys", +[](General* self) { return textList(self->allKeys()); });
  cls->addInstanceMethod(
      "numberOfKeys", +[](General* self) { return static_cast<NSInteger>(self->numberOfKeys()); });
  cls->addInstanceMethod(
      "keyAtIndex:", +[](General* self, NSInteger index) {
        // Only a negative index is rejected here; an index at or past numberOfKeys goes on to
        // keyAtIndex, which decides what happens.
        if (index < 0) fatalError("Negative key index " + std::to_string(index));
        return self->keyAtIndex(static_cast<size_t>(index));
      });
}

// The set, get and delete messages of a typed archive.
template <class Archive, class T, class Getter>
void addTypedMessages(const char* set, void (Archive::*setter)(const Ref<T>&), const char* get, Getter getter,
                      const char* del, void (Archive::*deleter)(const T&)) {
  // These lambdas capture the member pointers and selector names, so, unlike the registrations
  // above, they are not turned into plain function pointers with unary plus.
  ObjCClass* cls = Archive::staticClass();
  cls->addInstanceMethod(set, [setter, set](Archive* self, Ref<T> object) { (self->*setter)(required(object, set)); });
  cls->addInstanceMethod(get, [getter](Archive* self, std::string key) { return (self->*getter)(key); });
  // Delete also goes through required and then dereferences, so the archive's deleter always
  // receives a real object.
  cls->addInstanceMethod(del,
                         [deleter, del](Archive* self, Ref<T> object) { (self->*deleter)(*required(object, del)); });
}

void registerTypedArchives() {
  using Screens = ArchivedVXViewControllersIndexer;
  // Each call supplies the set, get and delete selectors in that order, with the matching member
  // pointers of the same archive.
  addTypedMessages("setViewController:", &Screens::setViewController,
                   "getViewControllerWithKey:", &Screens::getViewController,
                   "deleteViewController:", &Screens::deleteViewController);
  using Functions = ArchivedVXFunctionsIndexer;
  addTypedMessages("setFunction:", &Functions::setFunction, "getFunctionWithKey:", &Functions::getFunctionWithKey,
                   "deleteFunction:", &Functions::deleteFunction);
  using Models = ArchivedVXModelsIndexer;
  addTypedMessages("setModel:", &Models::setModel, "getModelWithKey:", &Models::getModelWithKey,
                   "deleteModel:", &Models::deleteModel);
  using Protocols = ArchivedVXProtocolsIndexer;
  addTypedMessages("setProtocol:", &Protocols::setProtocol, "getProtocolWithKey:", &Protocols::getProtocolWithKey,
                   "deleteProtocol:", &Protocols::deleteProtocol);
  using ImageAssets = ArchivedVXImageAssetsIndexer;
  addTypedMessages("setImageAsset:", &ImageAssets::setImageAsset, "getImageAssetWithKey:", &ImageAssets::getImageAsset,
                   "deleteImageAsset:", &ImageAssets::deleteImageAsset);
  using Segues = ArchivedVXSeguesIndexer;
  addTypedMessages("setSegue:", &Segues::setSegue, "getSegueWithKey:", &Segues::getSegueWithKey,
                   "deleteSegue:", &Segues::deleteSegue);
  using Cells = ArchivedVXCellsIndexer;
  // The cell selectors are spelled differently from the other archives' selectors, and runtime
  // callers must send exactly these names.
  addTypedMessages("setCellWithVxCell:", &Cells::setCell, "getCellWithKeyWithKey:", &Cells::getCellWithKey,
                   "deleteCellWithVxCell:", &Cells::deleteCell);
  using Servers = ArchivedAPIServersIndexer;
  // Servers and requests are looked up by unique id, while the other archives above are looked up
  // by key.
  addTypedMessages("setServer:", &Servers::setServer, "getServerWithUniqueId:", &Servers::getServerWithUniqueId,
                   "deleteServer:", &Servers::deleteServer);
  using Requests = ArchivedAPIRequestsIndexer;
  addTypedMessages("setRequest:", &Requests::setRequest, "getRequestWithUniqueId:", &Requests::getRequestWithUniqueId,
                   "deleteRequest:", &Requests::deleteRequest);
}

void registerMergedArchive() {
  // Called only for its effect, its result dropped, before the merged archive's method is added,
  // in the same way as the hook protocols at the end of registerApplication.
  ArchivedBackendModelsIndexerGettersProtocol::protocol();
  // getVxObjectWithUniqueId: forwards to getVxObject, which looks an object up across the archives
  // by unique id.
  ArchivedMergedVXObjectsIndexer::staticClass()->addInstanceMethod(
      "getVxObjectWithUniqueId:",
      +[](ArchivedMergedVXObjectsIndexer* self, std::string uniqueId) { return self->getVxObject(uniqueId); });
}

// Runtime-visible property "name" of the application, read and written
// through the given members.
template <class T>
void addApplicationProperty(const char* name, const Ref<T>& (VXApplication::*getter)() const,
                            void (VXApplication::*setter)(Ref<T>)) {
  // Reads and writes go through VXApplication's own accessors, so any rule those accessors keep
  // also holds for runtime access, for example that customFontsHelper stops the process when there
  // is none.
  VXApplication::staticClass()->addProperty(
      name, [getter](VXApplication* self) { return (self->*getter)(); },
      [setter](VXApplication* self, Ref<T> value) { (self->*setter)(std::move(value)); });
}

void registerApplication() {
  addApplicationProperty("archivedFunctionsIndexer", &VXApplication::archivedFunctionsIndexer,
                         &VXApplication::setArchivedFunctionsIndexer);
  addApplicationProperty("archivedProtocolsIndexer", &VXApplication::archivedProtocolsIndexer,
                         &VXApplication::setArchivedProtocolsIndexer);
  addApplicationProperty("archivedViewControllersIndexer", &VXApplication::archivedViewControllersIndexer,
                         &VXApplication::setArchivedViewControllersIndexer);
  addApplicationProperty("archivedModelsIndexer", &VXApplication::archivedModelsIndexer,
                         &VXApplication::setArchivedModelsIndexer);
  addApplicationProperty("archivedImageAssetsIndexer", &VXApplication::archivedImageAssetsIndexer,
                         &VXApplication::setArchivedImageAssetsIndexer);
  addApplicationProperty("archivedSeguesIndexer", &VXApplication::archivedSeguesIndexer,
                         &VXApplication::setArchivedSeguesIndexer);
  addApplicationProperty("archivedCellsIndexer", &VXApplication::archivedCellsIndexer,
                         &VXApplication::setArchivedCellsIndexer);
  addApplicationProperty("archivedServersIndexer", &VXApplication::archivedServersIndexer,
                         &VXApplication::setArchivedServersIndexer);
  addApplicationProperty("archivedRequestsIndexer", &VXApplication::archivedRequestsIndexer,
                         &VXApplication::setArchivedRequestsIndexer);
  addApplicationProperty("archivedAPIsIndexer", &VXApplication::archivedAPIsIndexer,
                         &VXApplication::setArchivedAPIsIndexer);
  addApplicationProperty("archivedTagsIndexer", &VXApplication::archivedTagsIndexer,
                         &VXApplication::setArchivedTagsIndexer);
  addApplicationProperty("applicationInfoHelper", &VXApplication::applicationInfoHelper,
                         &VXApplication::setApplicationInfoHelper);
  addApplicationProperty("customFontsHelper", &VXApplication::customFontsHelper, &VXApplication::setCustomFontsHelper);
  ObjCClass* cls = VXApplication::staticClass();
  // Added as a method and not a property, because its getter is not const: it makes the merged
  // archive on first use and then always returns that same object.
  cls->addInstanceMethod(
      "archivedMergedIndexer", +[](VXApplication* self) { return self->archivedMergedIndexer(); });
  // The current application is per process, and setCurrentApplication: also unregisters the
  // previous application's custom fonts and registers the new one's.
  cls->addClassMethod("currentApplication", [] { return VXApplication::current(); });
  cls->addClassMethod("setCurrentApplication:",
                      [](Ref<VXApplication> application) { VXApplication::setCurrent(std::move(application)); });
  // These are registered straight from member pointers; for singletonsHelper and sharedAppDelegate
  // only readers are added here.
  cls->addInstanceMethod("isRunning", &VXApplication::isRunning);
  cls->addInstanceMethod("loadAppInWindow:", &VXApplication::loadApp);
  cls->addInstanceMethod("stopRunning", &VXApplication::stopRunning);
  cls->addInstanceMethod("resetData", &VXApplication::resetData);
  cls->addInstanceMethod("postDidStartStateNotification", &VXApplication::postDidStartStateNotification);
  cls->addInstanceMethod("postDidStopStateNotification", &VXApplication::postDidStopStateNotification);
  cls->addInstanceMethod("singletonsHelper", &VXApplication::singletonsHelper);
  cls->addInstanceMethod("sharedAppDelegate", &VXApplication::sharedAppDelegate);
  ObjCClass* delegate = VXAppDelegate::staticClass();
  // Both "window" and the "_window" property read through VXAppDelegate::window, and only the
  // property can also write, through setWindow.
  delegate->addInstanceMethod("initWithUIWindow:", &VXAppDelegate::initWithUIWindow);
  delegate->addInstanceMethod("window", &VXAppDelegate::window);
  delegate->addProperty("_window", &VXAppDelegate::window, &VXAppDelegate::setWindow);
  // The hook protocols exist from the start, so that adopting one needs no
  // particular registration order.
  VXApplicationStudioDelegate::protocol();
  VXApplicationBackendDelegate::protocol();
  VXApplicationFavoriteElementsDelegate::protocol();
  VXApplicationApplicationsSyncDelegate::protocol();
  VXApplicationPluginsDelegate::protocol();
}

}  // namespace

// The function-local static is initialised by the lambda exactly once, even under concurrent
// calls, so repeated calls neither add methods twice nor register the classes again.
void registerVXApplicationClasses() {
  static const bool done = [] {
    registerArchiveHelper();
    registerGeneralArchive();
    registerTypedArchives();
    registerMergedArchive();
    registerApplication();
    // The classes are registered only after every method and property above has been added;
    // ArchivedAPIsIndexer and ArchivedVXTagsIndexer appear here although no messages are added to
    // them in this file.
    objc::registerClasses<ArchiveHelper, ArchivedGeneralObjectsIndexer, ArchivedVXViewControllersIndexer,
                          ArchivedVXFunctionsIndexer, ArchivedVXModelsIndexer, ArchivedVXProtocolsIndexer,
                          ArchivedVXImageAssetsIndexer, ArchivedVXSeguesIndexer, ArchivedVXCellsIndexer,
                          ArchivedAPIServersIndexer, ArchivedAPIRequestsIndexer, ArchivedAPIsIndexer,
                          ArchivedVXTagsIndexer, ArchivedMergedVXObjectsIndexer, VXApplication, VXAppDelegate>();
    // The value matters only as the static's initialiser; the (void) cast below keeps the
    // otherwise unused variable from drawing a warning.
    return true;
  }();
  (void)done;
}
