/*
 * Maps the platform's stored label markers to words for people, and binds the accessors of the
 * labeled value, phone number, postal address and social profile to their runtime selectors.
 */
#include "Platform/Contacts/CNLabeledValue.h"

#include <utility>

#include "Platform/Runtime/ClassDeclaration.h"

std::string CNLabeledValue::localizedStringForLabel(std::string_view label) {
  return std::string(localizedLabel(label));
}

std::string_view CNLabeledValue::localizedLabel(std::string_view label) {
  // A linear search over eleven pairs. CNLabelPhoneNumberiPhone is not among them, so "iPhone"
  // comes back unchanged.
  static constexpr std::pair<std::string_view, std::string_view> names[] = {
      {CNLabelHome, "home"},
      {CNLabelWork, "work"},
      {CNLabelSchool, "school"},
      {CNLabelOther, "other"},
      {CNLabelPhoneNumberMobile, "mobile"},
      {CNLabelPhoneNumberMain, "main"},
      {CNLabelPhoneNumberHomeFax, "home fax"},
      {CNLabelPhoneNumberWorkFax, "work fax"},
      {CNLabelPhoneNumberOtherFax, "other fax"},
      {CNLabelPhoneNumberPager, "pager"},
      {CNLabelURLAddressHomePage, "homepage"},
  };
  for (const auto& [stored, shown] : names)
    if (label == stored) return shown;
  // An unknown label comes back as a view of the caller's text, valid only as long as that text
  // is.
  return label;
}

void CNLabeledValue::declareRuntimeFace(objc::ClassDeclaration<CNLabeledValue>& d) {
  d.method("label", &CNLabeledValue::label);
  d.method("value", &CNLabeledValue::value);
  d.classMethod("localizedStringForLabel:", &CNLabeledValue::localizedStringForLabel);
}

void CNPhoneNumber::declareRuntimeFace(objc::ClassDeclaration<CNPhoneNumber>& d) {
  d.method("stringValue", &CNPhoneNumber::stringValue);
}

std::string CNPostalAddress::description() const {
  std::string text;
  // Joins the non-empty street, city, state, postal code and country with ", ". The ISO code and
  // sub-areas are left out: street "1 Main St", empty city and country "France" give "1 Main St,
  // France".
  for (const std::string* part : {&street_, &city_, &state_, &postalCode_, &country_})
    if (!part->empty()) text += (text.empty() ? "" : ", ") + *part;
  return text;
}

void CNPostalAddress::declareRuntimeFace(objc::ClassDeclaration<CNPostalAddress>& d) {
  using P = CNPostalAddress;
  d.method("street", &P::street);
  d.method("city", &P::city);
  d.method("state", &P::state);
  d.method("postalCode", &P::postalCode);
  d.method("country", &P::country);
  d.method("ISOCountryCode", &P::ISOCountryCode);
  d.method("subAdministrativeArea", &P::subAdministrativeArea);
  d.method("subLocality", &P::subLocality);
}

void CNSocialProfile::declareRuntimeFace(objc::ClassDeclaration<CNSocialProfile>& d) {
  using S = CNSocialProfile;
  d.method("urlString", &S::urlString);
  d.method("username", &S::username);
  d.method("userIdentifier", &S::userIdentifier);
  d.method("service", &S::service);
}
