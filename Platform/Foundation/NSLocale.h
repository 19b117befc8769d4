#pragma once
// The user's locale, as the process's default ICU locale (from the
// environment: LC_ALL, LC_MESSAGES, LANG).
//
// Runtime: "NSLocale" (class currentLocale, localeIdentifier, languageCode).
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class NSLocale : public NSObject {
  VX_OBJECT(NSLocale, NSObject)
 public:
  NSLocale() = default;
  explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}
  /// The locale now in effect (a new object each time).
  static Ref<NSLocale> currentLocale();
  /// "el_GR", "en_US_POSIX"; empty for the root locale.
  const std::string& localeIdentifier() const { return identifier_; }
  /// The ISO 639 code ("el"); none when the locale names no language.
  std::optional<std::string> languageCode() const;
  static void declareRuntimeFace(objc::ClassDeclaration<NSLocale>& d);

 private:
  std::string identifier_;
};
