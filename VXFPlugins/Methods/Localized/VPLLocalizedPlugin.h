#pragma once
// Run-time translation tables for the app: per language identifier, a
// table of texts and one of image assets by key; the current language; and
// the text or image asset of a key in the current language (none when the
// language has no table or the table no such key: there is no fallback).
//
// Everything is a class method working on one shared instance, made on
// first use. Only the current language outlives the process: it is stored
// in the current application's user defaults under
// "VXLocalizedPlugin_StoreSelectedCurrentLangKey", written at the shared
// instance's set-up (the stored language, else the system's) and at every
// change. The tables start empty in every run. Identifiers and keys are
// compared exactly.
//
// Runtime: "VXFPlugins.VPLLocalizedPlugin", adopting AvailableMethodsProtocol;
// its described class methods are declared in VPLLocalizedPlugin.cpp.
#include <map>
#include <optional>
#include <string>

#include "VXFCore/Models/ImageAssets/VXImageAsset.h"

template <class T> class VXClassDeclaration;

class VPLLocalizedPlugin : public NSObject {
  VX_OBJECT_NAMED(VPLLocalizedPlugin, NSObject, "VXFPlugins.VPLLocalizedPlugin")
 public:
  static constexpr const char* StoreSelectedCurrentLangKey = "VXLocalizedPlugin_StoreSelectedCurrentLangKey";

  VPLLocalizedPlugin() = default;

  /// The language code of the current locale; "en" when it has none.
  static std::string getSystemLang();
  static void setCurrentLang(const std::string& identifier);
  /// Makes the identifier current unless it is already.
  static void setDefaultLocale(const std::string& identifier);
  static void setString(const std::string& string, const std::string& key, const std::string& locale);
  static std::optional<std::string> getLocalizedString(const std::string& key);
  static void setImageAsset(const Ref<VXImageAsset>& imageAsset, const std::string& key, const std::string& locale);
  static Ref<VXImageAsset> getLocalizedImageAsset(const std::string& key);

  /// The current language of the shared instance.
  static std::string currentLanguage();
  /// Drops the shared instance, so the next use sets one up again as a new
  /// process would (between tests).
  static void resetShared();

  static void declareRuntimeFace(VXClassDeclaration<VPLLocalizedPlugin>& d);

 private:
  static VPLLocalizedPlugin& shared();
  void setAndStoreCurrentLang(const std::string& identifier);

  std::optional<std::string> currentLang_;
  std::map<std::string, std::map<std::string, std::string>, std::less<>> langsAndStringValues_;
  std::map<std::string, std::map<std::string, Ref<VXImageAsset>>, std::less<>> langsAndVXImageAssetValues_;
};
