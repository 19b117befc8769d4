#pragma once
// The value objects of a contact's lists: a labeled value and the values it
// holds (a phone number, a postal address, a social profile; e-mail and URL
// addresses are texts).
//
// Runtime: "CNLabeledValue" (label, value, class localizedStringForLabel:),
// "CNPhoneNumber" (stringValue), "CNPostalAddress" (street, city, state,
// postalCode, country, ISOCountryCode, subAdministrativeArea, subLocality),
// "CNSocialProfile" (urlString, username, userIdentifier, service).
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

// Labels, as the platform stores them.
inline constexpr const char* CNLabelHome = "_$!<Home>!$_";
inline constexpr const char* CNLabelWork = "_$!<Work>!$_";
inline constexpr const char* CNLabelSchool = "_$!<School>!$_";
inline constexpr const char* CNLabelOther = "_$!<Other>!$_";
inline constexpr const char* CNLabelPhoneNumberMobile = "_$!<Mobile>!$_";
inline constexpr const char* CNLabelPhoneNumberiPhone = "iPhone";
inline constexpr const char* CNLabelPhoneNumberMain = "_$!<Main>!$_";
inline constexpr const char* CNLabelPhoneNumberHomeFax = "_$!<HomeFAX>!$_";
inline constexpr const char* CNLabelPhoneNumberWorkFax = "_$!<WorkFAX>!$_";
inline constexpr const char* CNLabelPhoneNumberOtherFax = "_$!<OtherFAX>!$_";
inline constexpr const char* CNLabelPhoneNumberPager = "_$!<Pager>!$_";
inline constexpr const char* CNLabelURLAddressHomePage = "_$!<HomePage>!$_";

class CNLabeledValue : public NSObject {
  VX_OBJECT(CNLabeledValue, NSObject)
 public:
  CNLabeledValue() = default;
  CNLabeledValue(std::optional<std::string> label, id value) : label_(std::move(label)), value_(std::move(value)) {}

  const std::optional<std::string>& label() const { return label_; }
  const id& value() const { return value_; }

  /// The label for people: "home", "mobile", "work fax", ...; a label of
  /// the app's own (and the empty text) as it is.
  static std::string localizedStringForLabel(std::string_view label);
  /// The same without a copy: a fixed text, or `label` itself.
  static std::string_view localizedLabel(std::string_view label);

  static void declareRuntimeFace(objc::ClassDeclaration<CNLabeledValue>& d);

 private:
  std::optional<std::string> label_;
  id value_;
};

class CNPhoneNumber : public NSObject {
  VX_OBJECT(CNPhoneNumber, NSObject)
 public:
  CNPhoneNumber() = default;
  explicit CNPhoneNumber(std::string stringValue) : stringValue_(std::move(stringValue)) {}
  const std::string& stringValue() const { return stringValue_; }
  std::string description() const override { return stringValue_; }
  static void declareRuntimeFace(objc::ClassDeclaration<CNPhoneNumber>& d);

 private:
  std::string stringValue_;
};

class CNPostalAddress : public NSObject {
  VX_OBJECT(CNPostalAddress, NSObject)
 public:
  CNPostalAddress() = default;
  const std::string& street() const { return street_; }
  const std::string& city() const { return city_; }
  const std::string& state() const { return state_; }
  const std::string& postalCode() const { return postalCode_; }
  const std::string& country() const { return country_; }
  const std::string& ISOCountryCode() const { return ISOCountryCode_; }
  const std::string& subAdministrativeArea() const { return subAdministrativeArea_; }
  const std::string& subLocality() const { return subLocality_; }
  std::string description() const override;
  static void declareRuntimeFace(objc::ClassDeclaration<CNPostalAddress>& d);

 private:
  friend class CNContact;
  std::string street_, city_, state_, postalCode_, country_, ISOCountryCode_, subAdministrativeArea_, subLocality_;
};

class CNSocialProfile : public NSObject {
  VX_OBJECT(CNSocialProfile, NSObject)
 public:
  CNSocialProfile() = default;
  const std::string& urlString() const { return urlString_; }
  const std::string& username() const { return username_; }
  const std::string& userIdentifier() const { return userIdentifier_; }
  const std::string& service() const { return service_; }
  static void declareRuntimeFace(objc::ClassDeclaration<CNSocialProfile>& d);

 private:
  friend class CNContact;
  std::string urlString_, username_, userIdentifier_, service_;
};
