// The localisation plugin: the current language and how it is kept in the
// application's user defaults across restarts, and the exact lookups of
// texts and image assets in the current language.
#include "tests/VXFPlugins/ServiceTestSupport.h"

#include <unicode/locid.h>

#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Helpers/UserDefaults/VXUserDefaults.h"

namespace LocalizedTests {

namespace {

using P = VPLLocalizedPlugin;

/// The process's locale, as the user set it, for as long as the scope lives.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : saved_(icu::Locale::getDefault()) { set(name); }
  ~ScopedLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  void set(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }

 private:
  icu::Locale saved_;
};

class Localized : public ServiceTest {
 protected:
  ScopedLocale locale{"el_GR"};
  /// As a new run of the app finds it: the tables empty, the language read again.
  void restart() { P::resetShared(); }
  std::string stored() { return VXUserDefaults::getString(P::StoreSelectedCurrentLangKey); }
};

TEST_F(Localized, TheFirstStartTakesTheSystemLanguageAndKeepsIt) {
  EXPECT_EQ(P::currentLanguage(), "el");
  EXPECT_EQ(stored(), "el");
  locale.set("fr_FR");
  restart();
  EXPECT_EQ(P::currentLanguage(), "el");
  EXPECT_EQ(P::getSystemLang(), "fr");
  locale.set("");  // the root locale names no language
  EXPECT_EQ(P::getSystemLang(), "en");
}

TEST_F(Localized, AStoredEmptyTextCountsAsNothingStored) {
  VXUserDefaults::setString("", P::StoreSelectedCurrentLangKey);
  EXPECT_EQ(P::currentLanguage(), "el");
  EXPECT_EQ(stored(), "el");
}

TEST_F(Localized, TheDefaultLocaleReplacesAnyOtherLanguageAndWritesOnlyAChange) {
  P::setCurrentLang("de");
  P::setDefaultLocale("fr");
  EXPECT_EQ(P::currentLanguage(), "fr");
  EXPECT_EQ(stored(), "fr");
  VXUserDefaults::removeObject(P::StoreSelectedCurrentLangKey);
  P::setDefaultLocale("fr");
  EXPECT_FALSE(VXUserDefaults::objectExists(P::StoreSelectedCurrentLangKey));
  P::setCurrentLang("fr");  // always written
  EXPECT_EQ(stored(), "fr");
  restart();
  EXPECT_EQ(P::currentLanguage(), "fr");
}

TEST_F(Localized, TextsAreFoundOnlyInTheCurrentLanguageUnderTheExactKey) {
  P::setCurrentLang("en");
  EXPECT_EQ(P::getLocalizedString("greeting"), std::nullopt);
  P::setString("Hi", "greeting", "en");
  P::setString("Hello", "greeting", "en");
  P::setString("Bonjour", "greeting", "fr");
  P::setString("HELLO", "greeting", "EN");
  EXPECT_EQ(P::getLocalizedString("greeting"), "Hello");
  EXPECT_EQ(P::getLocalizedString("Greeting"), std::nullopt);
  P::setCurrentLang("fr");
  EXPECT_EQ(P::getLocalizedString("greeting"), "Bonjour");
  P::setCurrentLang("de");  // no table, and no fallback
  EXPECT_EQ(P::getLocalizedString("greeting"), std::nullopt);
  restart();  // the language stays, the tables do not
  EXPECT_EQ(P::currentLanguage(), "de");
  P::setCurrentLang("en");
  EXPECT_EQ(P::getLocalizedString("greeting"), std::nullopt);
}

TEST_F(Localized, ImageAssetsAreTheObjectsStored) {
  auto flag = std::make_shared<VXImageAsset>();
  P::setCurrentLang("en");
  P::setImageAsset(flag, "flag", "en");
  P::setImageAsset(std::make_shared<VXImageAsset>(), "flag", "fr");
  EXPECT_EQ(P::getLocalizedImageAsset("flag"), flag);
  EXPECT_EQ(P::getLocalizedImageAsset("other"), nullptr);
  // As the interpreter calls it.
  EXPECT_EQ(
      objc::send<id>(P::staticClass()->self(), "getLocalizedImageAssetForKey:", NSString::stringWithUTF8String("flag")),
      flag);
}

}  // namespace

}  // namespace LocalizedTests
