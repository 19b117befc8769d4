/*
 * Wraps ICU: currentLocale takes the name of ICU's default locale, and languageCode parses the
 * stored identifier again with ICU on each call.
 */
#include "Platform/Foundation/NSLocale.h"

#include <unicode/locid.h>

#include "Platform/Runtime/ClassDeclaration.h"

Ref<NSLocale> NSLocale::currentLocale() { return std::make_shared<NSLocale>(icu::Locale::getDefault().getName()); }

std::optional<std::string> NSLocale::languageCode() const {
  const std::string language = icu::Locale(identifier_.c_str()).getLanguage();
  if (language.empty()) return std::nullopt;
  return language;
}

void NSLocale::declareRuntimeFace(objc::ClassDeclaration<NSLocale>& d) {
  d.classMethod("currentLocale", &NSLocale::currentLocale);
  d.method("localeIdentifier", &NSLocale::localeIdentifier);
  d.method("languageCode", &NSLocale::languageCode);
}
