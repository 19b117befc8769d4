#pragma once
// Makes an application's own font files usable by name in the whole
// process: every file of the folder "CustomFonts" of the application folder
// is registered with the font registry when the application becomes
// current, and unregistered when another takes its place. Keeps a record of
// the families it registered.
//
// An editor may adopt the runtime protocol "CustomFontsHelperStudioDelegate"
// ("customFontsHelperDidInitWithJsonDictionary:") to receive the archived
// dictionary; without it the dictionary is dropped. The helper writes no
// archive form.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSDictionary;
class NSFileManager;
class NSURL;
class VXCurrentApplication;

class CustomFontsHelper : public NSObject {
  VX_OBJECT(CustomFontsHelper, NSObject)
 public:
  struct InstalledFont {
    std::string postScriptName;
    std::string fontFileName;
    bool operator==(const InstalledFont&) const = default;
  };
  /// Family name to the fonts registered for it, in registration order.
  using InstalledFontFamilies = std::map<std::string, std::vector<InstalledFont>>;

  /// A helper for `application`, which owns it and outlives it; registers
  /// nothing.
  CustomFontsHelper(const Ref<VXCurrentApplication>& application, Ref<NSFileManager> fileManager);
  CustomFontsHelper() = default;  // not initialised yet: use initWithApplication
  /// The runtime's initialiser ("initWithApplication:fileManager:"); no file
  /// manager means the default one.
  Ref<CustomFontsHelper> initWithApplication(const Ref<VXCurrentApplication>& application,
                                             Ref<NSFileManager> fileManager);
  /// The runtime's initialiser from the archive
  /// ("initWithJsonDictionary:application:fileManager:"): initWithApplication,
  /// then the dictionary (or none) to the editor hook when the helper adopts
  /// it.
  Ref<CustomFontsHelper> initWithJsonDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                const Ref<VXCurrentApplication>& application,
                                                Ref<NSFileManager> fileManager);
  static Ref<CustomFontsHelper> helperWithApplication(const Ref<VXCurrentApplication>& application,
                                                      Ref<NSFileManager> fileManager);
  /// The same, then hands the archived dictionary (or none) to the editor
  /// hook when the helper adopts it.
  static Ref<CustomFontsHelper> helperWithJsonDictionary(const Ref<NSDictionary>& jsonDictionary,
                                                         const Ref<VXCurrentApplication>& application,
                                                         Ref<NSFileManager> fileManager);

  /// Unregisters, then registers every file of the fonts folder and
  /// records the first font of each. Failures are logged; the other files
  /// are still processed.
  virtual void loadFonts();
  /// Unregisters every file of the fonts folder (as it is now) and empties
  /// the record.
  virtual void unloadFonts();

  /// The fonts folder: the application folder with "CustomFonts" appended,
  /// computed on first use and then kept.
  virtual Ref<NSURL> customFontsFolderUrl();
  virtual void setCustomFontsFolderUrl(Ref<NSURL> url);
  /// The entries of the fonts folder, hidden ones left out; none when the
  /// folder cannot be listed.
  virtual std::optional<std::vector<Ref<NSURL>>> allFontURLs();
  /// `fontFileName` in the fonts folder, whether or not it exists.
  virtual Ref<NSURL> localUrlForFont(const std::string& fontFileName);

  const InstalledFontFamilies& installedFontFamilies() const { return installedFontFamilies_; }
  void setInstalledFontFamilies(InstalledFontFamilies families) { installedFontFamilies_ = std::move(families); }

  /// Loading and unloading; makes the editor hook protocol.
  static void declareRuntimeFace(objc::ClassDeclaration<CustomFontsHelper>& d);

 protected:
  /// Records the first of the fonts just registered from `url` under its
  /// family; a file that gave none is logged and not recorded.
  virtual void addInstalledFont(const Ref<NSURL>& url, const std::vector<std::string>& registeredPostScriptNames);

 private:
  /// Sends "customFontsHelperDidInitWithJsonDictionary:" when the helper
  /// adopts the editor hook.
  void handJsonDictionaryToEditorHook(const Ref<NSDictionary>& jsonDictionary);
  std::shared_ptr<VXCurrentApplication> application() const;
  std::string applicationUniqueId() const;

  std::weak_ptr<VXCurrentApplication> application_;
  Ref<NSFileManager> fileManager_;
  InstalledFontFamilies installedFontFamilies_;
  Ref<NSURL> customFontsFolderUrl_;
};
