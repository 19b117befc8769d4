/*
 * Registers the font files in an application's "CustomFonts" folder with the process-wide
 * registry, unregisters them, and records the families registered. The initialisers store the
 * application, held weakly, and a file manager. The folder URL is derived from the application
 * folder on first use and then cached. loadFonts always unloads first and then registers each
 * non-hidden file. Both loading and unloading list the folder as it is at that moment, so a file
 * removed in between is never unregistered.
 */
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/FontRegistry.h"
#include "Platform/UIKit/UIFont.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "VXFCore/Models/ArchivedIndexers/VXCurrentApplication.h"
#include "logging/Log.h"

namespace {

// With no error this gives the placeholder text. Unloading always uses it, because unregistering
// reports only success or failure.
std::string reasonOf(const Ref<NSError>& error) { return error ? error->localizedDescription() : "No Error logged"; }

}  // namespace

// The constructor keeps the file manager as given, and a null one stays null. Only
// initWithApplication substitutes the default manager.
CustomFontsHelper::CustomFontsHelper(const Ref<VXCurrentApplication>& application, Ref<NSFileManager> fileManager)
    : application_(application), fileManager_(std::move(fileManager)) {}

Ref<CustomFontsHelper> CustomFontsHelper::initWithApplication(const Ref<VXCurrentApplication>& application,
                                                              Ref<NSFileManager> fileManager) {
  application_ = application;
  fileManager_ = fileManager ? std::move(fileManager) : NSFileManager::defaultManager();
  // Returns the same object, as a runtime initialiser does.
  return selfRef();
}

Ref<CustomFontsHelper> CustomFontsHelper::helperWithApplication(const Ref<VXCurrentApplication>& application,
                                                                Ref<NSFileManager> fileManager) {
  return std::make_shared<CustomFontsHelper>(application, std::move(fileManager));
}

Ref<CustomFontsHelper> CustomFontsHelper::helperWithJsonDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                   const Ref<VXCurrentApplication>& application,
                                                                   Ref<NSFileManager> fileManager) {
  auto helper = helperWithApplication(application, std::move(fileManager));
  // The hook runs after construction, so the editor sees a helper whose application and file
  // manager are already set.
  helper->handJsonDictionaryToEditorHook(jsonDictionary);
  return helper;
}

Ref<CustomFontsHelper> CustomFontsHelper::initWithJsonDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                                 const Ref<VXCurrentApplication>& application,
                                                                 Ref<NSFileManager> fileManager) {
  initWithApplication(application, std::move(fileManager));
  handJsonDictionaryToEditorHook(jsonDictionary);
  return selfRef();
}

void CustomFontsHelper::handJsonDictionaryToEditorHook(const Ref<NSDictionary>& jsonDictionary) {
  // Conformance is checked on the helper itself. Without the protocol the dictionary is dropped.
  if (conformsToProtocol(objc::protocol("CustomFontsHelperStudioDelegate")))
    objc::send<void>(self(), "customFontsHelperDidInitWithJsonDictionary:", jsonDictionary);
}

std::shared_ptr<VXCurrentApplication> CustomFontsHelper::application() const {
  auto application = application_.lock();
  // The application is held weakly. Once it is gone, every path that needs it is fatal, including
  // the closing log lines of loadFonts and unloadFonts.
  if (!application) fatalError("CustomFontsHelper used after its application is gone");
  return application;
}

std::string CustomFontsHelper::applicationUniqueId() const { return application()->uniqueId(); }

Ref<NSURL> CustomFontsHelper::customFontsFolderUrl() {
  // The URL is computed only once. A different application folder later is not seen unless
  // setCustomFontsFolderUrl replaces the cached URL.
  if (!customFontsFolderUrl_) {
    customFontsFolderUrl_ = ApplicationsManagerPath::pathForApplication(*application(), *fileManager_)
                                ->URLByAppendingPathComponent("CustomFonts");
  }
  return customFontsFolderUrl_;
}

// Setting null makes the next call to customFontsFolderUrl derive the URL again.
void CustomFontsHelper::setCustomFontsFolderUrl(Ref<NSURL> url) { customFontsFolderUrl_ = std::move(url); }

std::optional<std::vector<Ref<NSURL>>> CustomFontsHelper::allFontURLs() {
  Ref<NSURL> folder = customFontsFolderUrl();
  auto names = fileManager_->contentsOfDirectoryAtPath(ApplicationsManagerPath::filePath(*folder));
  // A folder that cannot be listed gives none. Loading and unloading then touch no file, but they
  // still log that they finished.
  if (!names) return std::nullopt;
  std::vector<Ref<NSURL>> urls;
  urls.reserve(names->count());
  for (const id& element : *names) {
    const std::string& name = cast<NSString>(element)->UTF8String();
    // Names starting with '.' are hidden entries and are left out. Every other entry is kept,
    // whatever its extension.
    if (!name.starts_with('.')) urls.push_back(folder->URLByAppendingPathComponent(name));
  }
  return urls;
}

Ref<NSURL> CustomFontsHelper::localUrlForFont(const std::string& fontFileName) {
  return customFontsFolderUrl()->URLByAppendingPathComponent(fontFileName);
}

void CustomFontsHelper::loadFonts() {
  // Unloading first keeps the record and the registry from holding a file twice when loadFonts is
  // called again.
  unloadFonts();
  if (auto urls = allFontURLs()) {
    for (const Ref<NSURL>& url : *urls) {
      Ref<NSError> error;
      std::vector<std::string> names =
          FontRegistry::shared().registerFontFile(ApplicationsManagerPath::filePath(*url), &error);
      // A file counts as failed when an error is set or when no names came back. It is logged and
      // skipped, and the remaining files are still tried.
      if (error || names.empty()) {
        VXFLog::log()->error("Failed to load font " + url->lastPathComponent() + " - " + reasonOf(error));
        continue;
      }
      // Only files that registered at least one name reach the record.
      addInstalledFont(url, names);
      VXFLog::log()->verbose("Font loaded successfully " + url->lastPathComponent());
    }
  }
  VXFLog::log()->debug("Load fonts finished - " + applicationUniqueId());
}

void CustomFontsHelper::addInstalledFont(const Ref<NSURL>& url,
                                         const std::vector<std::string>& registeredPostScriptNames) {
  // The first face of the file stands for it, as the first descriptor would.
  auto font =
      registeredPostScriptNames.empty() ? nullptr : UIFont::fontWithName(registeredPostScriptNames.front(), 10.0);
  // The registered name may not open as a font. The file then stays registered but is left out of
  // the record.
  if (!font) {
    VXFLog::log()->error("No font found in font file " + url->lastPathComponent());
    return;
  }
  // The family key comes from the font itself, so files that share a family are grouped under one
  // key in registration order.
  installedFontFamilies_[font->familyName()].push_back({font->fontName(), url->lastPathComponent()});
}

void CustomFontsHelper::unloadFonts() {
  if (auto urls = allFontURLs()) {
    for (const Ref<NSURL>& url : *urls) {
      // Files are unregistered by their file path, the same path used when they were registered.
      if (FontRegistry::shared().unregisterFontFile(ApplicationsManagerPath::filePath(*url))) {
        VXFLog::log()->verbose("Font unloaded successfully " + url->lastPathComponent());
      } else {
        VXFLog::log()->error("Failed to unload font " + url->lastPathComponent() + " - " + reasonOf(nullptr));
      }
    }
  }
  // The record is emptied whether or not each file unregistered.
  installedFontFamilies_.clear();
  VXFLog::log()->debug("Unload fonts finished - " + applicationUniqueId());
}

void CustomFontsHelper::declareRuntimeFace(objc::ClassDeclaration<CustomFontsHelper>& d) {
  // Withholding "init" means the runtime can only create the helper through the initialisers that
  // take an application.
  d.withholds("init");  // made only with its arguments: no plain initialiser
  // Called so that the editor hook protocol exists at runtime and an editor can adopt it.
  objc::protocol("CustomFontsHelperStudioDelegate");
  // "initWithApplication:fileManager:" and
  // "initWithJsonDictionary:application:fileManager:" are declared with the
  // application (ApplicationArgumentMethods).
  d.method("loadFonts", &CustomFontsHelper::loadFonts);
  d.method("unloadFonts", &CustomFontsHelper::unloadFonts);
}
