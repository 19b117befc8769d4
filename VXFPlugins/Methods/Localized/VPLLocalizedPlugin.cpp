/*
 * Implements the translation plugin's class methods over one shared instance made on first use.
 * The language and table methods go through shared(), which builds the instance when it is null
 * and sets its current language from user defaults, or from the system language when nothing is
 * stored. Every change of language is written back to user defaults. setString and setImageAsset
 * fill per-language tables that start empty, and the two getters read them through one lookup that
 * yields nothing at the first missing level. declareRuntimeFace exposes the methods as described
 * class methods under their selectors.
 */
#include "VXFPlugins/Methods/Localized/VPLLocalizedPlugin.h"

#include "Platform/Foundation/NSLocale.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

// A function-local static holding a reference, not the object, so resetShared can null it and
// shared() can build it again; it starts null.
Ref<VPLLocalizedPlugin>& sharedInstance() {
  static Ref<VPLLocalizedPlugin> instance;
  return instance;
}

/// The entry under the key in the table of the language; none when either is missing.
template <class Tables>
auto lookUp(const Tables& tables, const std::optional<std::string>& language, const std::string& key)
    -> std::optional<typename Tables::mapped_type::mapped_type> {
  // Each missing level yields none: no current language, no table for it, or no key in that table.
  // For example, current language "fr" with only an "en" table returns none at the table check.
  if (!language) return std::nullopt;
  auto table = tables.find(*language);
  if (table == tables.end()) return std::nullopt;
  auto entry = table->second.find(key);
  if (entry == table->second.end()) return std::nullopt;
  return entry->second;
}

}  // namespace

VPLLocalizedPlugin& VPLLocalizedPlugin::shared() {
  Ref<VPLLocalizedPlugin>& instance = sharedInstance();
  // True on first use and again after resetShared; otherwise the existing instance and its tables
  // are kept.
  if (!instance) {
    instance = std::make_shared<VPLLocalizedPlugin>();
    const std::string stored = VXUserDefaults::getString(StoreSelectedCurrentLangKey);
    // An empty stored string counts as nothing stored, so the system language is used. Either
    // choice is written back, so the key holds a value once set-up is done.
    instance->setAndStoreCurrentLang(stored.empty() ? getSystemLang() : stored);
  }
  return *instance;
}

void VPLLocalizedPlugin::resetShared() { sharedInstance() = nullptr; }

void VPLLocalizedPlugin::setAndStoreCurrentLang(const std::string& identifier) {
  currentLang_ = identifier;
  // Writes the value just assigned, so the stored language and the one in memory always match.
  VXUserDefaults::setString(*currentLang_, StoreSelectedCurrentLangKey);
}

std::string VPLLocalizedPlugin::getSystemLang() { return NSLocale::currentLocale()->languageCode().value_or("en"); }

std::string VPLLocalizedPlugin::currentLanguage() { return shared().currentLang_.value_or(""); }

void VPLLocalizedPlugin::setCurrentLang(const std::string& identifier) { shared().setAndStoreCurrentLang(identifier); }

void VPLLocalizedPlugin::setDefaultLocale(const std::string& identifier) {
  VPLLocalizedPlugin& plugin = shared();
  // Compares the optional with the string, so an identical identifier skips the user-defaults
  // write; setCurrentLang writes every time.
  if (plugin.currentLang_ != identifier) plugin.setAndStoreCurrentLang(identifier);
}

void VPLLocalizedPlugin::setString(const std::string& string, const std::string& key, const std::string& locale) {
  // operator[] creates the locale's table on first use and overwrites an earlier entry for the
  // same key; the locale need not be the current one.
  shared().langsAndStringValues_[locale][key] = string;
}

std::optional<std::string> VPLLocalizedPlugin::getLocalizedString(const std::string& key) {
  VPLLocalizedPlugin& plugin = shared();
  return lookUp(plugin.langsAndStringValues_, plugin.currentLang_, key);
}

void VPLLocalizedPlugin::setImageAsset(const Ref<VXImageAsset>& imageAsset, const std::string& key,
                                       const std::string& locale) {
  shared().langsAndVXImageAssetValues_[locale][key] = imageAsset;
}

Ref<VXImageAsset> VPLLocalizedPlugin::getLocalizedImageAsset(const std::string& key) {
  VPLLocalizedPlugin& plugin = shared();
  // A missing entry becomes a null reference, matching the nullable return declared for this
  // selector below.
  return lookUp(plugin.langsAndVXImageAssetValues_, plugin.currentLang_, key).value_or(nullptr);
}

void VPLLocalizedPlugin::declareRuntimeFace(VXClassDeclaration<VPLLocalizedPlugin>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using P = VPLLocalizedPlugin;
  using A = VXMethodArgument;
  ObjCClass* asset = VXImageAsset::staticClass();
  // Each entry binds a selector to one of the static functions above and registers it under a
  // method key with its argument labels; five of the seven also get a displayed name.
  d.classMethod("setCurrentLangWithIdentifier:", &P::setCurrentLang)
      .listed("method_setCurrentLanguage", {"Identifier"})
      .displayed("Set Current Language Identifier");
  d.classMethod("getSystemLang", &P::getSystemLang)
      .listed("method_getSystemLang", {}, "System Lang Identifier")
      .displayed("Get System Language Identifier");
  d.classMethod("setDefaultLocaleWithIdentifier:", &P::setDefaultLocale)
      .listed("method_setDefaultLocale", {"Identifier"})
      .displayed("Set Default Language Identifier");
  // Like setWithImageAsset below, this entry has no displayed name.
  d.classMethod("setWithString:forKey:andLocale:", &P::setString)
      .listed("method_setStringForKeyAndLocale", {"set Localized Text", "for Key", "Language Identifier"});
  d.classMethod("getLocalizedStringForKey:", &P::getLocalizedString)
      .described("method_getLocalizedString", {A::notNullNSStringClass("Key")}, A::nullableNSString("Localized Text"))
      .displayed("Get Localized Text for Key");
  d.classMethod("setWithImageAsset:forKey:andLocale:", &P::setImageAsset)
      .described("method_setImageAssetForKeyAndLocale",
                 {A::notNullClass(asset, "set Localized Image Asset"), A::notNullNSStringClass("for Key"),
                  A::notNullNSStringClass("Language Identifier")});
  d.classMethod("getLocalizedImageAssetForKey:", &P::getLocalizedImageAsset)
      .described("method_getLocalizedImageAsset", {A::notNullNSStringClass("Key")},
                 A::nullableClass(asset, "Localized Image Asset"))
      .displayed("Get Localized Image Asset for Key");
}
