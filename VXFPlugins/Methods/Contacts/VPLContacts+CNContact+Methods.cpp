/*
 * Turns a contact's labeled lists into plain lists for user functions and describes the getters of
 * contacts and postal addresses. Phone numbers, e-mails and URLs become lists of texts taken from
 * each entry's value part. Postal addresses stay address objects, and CNPostalAddressVXFPlugins
 * describes their parts.
 */
#include "VXFPlugins/Methods/Contacts/VPLContacts+CNContact+Methods.h"

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

namespace {

using Group = CNContact::Group;

// Part 1 of each entry is its value; part 0, the label, is left out. A contact with two numbers
// gives two texts in the contact's order, and a contact with none gives an empty list.
std::vector<Ref<NSString>> values(const CNContact& contact, Group group) {
  std::vector<Ref<NSString>> texts;
  texts.reserve(contact.count(group));
  for (size_t i = 0; i < contact.count(group); ++i)
    texts.push_back(NSString::stringWithUTF8String(std::string(contact.part(group, i, 1))));
  return texts;
}

Ref<VXMethodArgument> textList() {
  return std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(NSString::staticClass(), false);
}

}  // namespace

std::vector<Ref<NSString>> CNContactVXFPlugins::getPhoneNumbers(CNContact* contact) {
  return values(*contact, Group::phoneNumbers);
}

std::vector<Ref<NSString>> CNContactVXFPlugins::getEmailAddresses(CNContact* contact) {
  return values(*contact, Group::emailAddresses);
}

std::vector<Ref<NSString>> CNContactVXFPlugins::getUrlAddresses(CNContact* contact) {
  return values(*contact, Group::urlAddresses);
}

std::vector<Ref<CNPostalAddress>> CNContactVXFPlugins::getPostalAddresses(CNContact* contact) {
  std::vector<Ref<CNPostalAddress>> addresses;
  // Addresses are read from the labeled-value array rather than by part, because the app gets the
  // address object. Each element is treated as a CNLabeledValue, and its value is cast to
  // CNPostalAddress.
  const Ref<NSArray> labeledValues = contact->postalAddresses();
  for (const id& labeled : *labeledValues)
    addresses.push_back(cast<CNPostalAddress>(static_cast<const CNLabeledValue&>(*labeled).value()));
  return addresses;
}

void CNContactVXFPlugins::declareRuntimeFace(VXClassDeclaration<CNContact>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  using P = CNContactVXFPlugins;
  // Pairs of builder name and selector. Each pair becomes a described getter that takes no
  // arguments and returns a non-null string.
  static constexpr const char* texts[][2] = {
      {"method_identifier", "identifier"},
      {"method_namePrefix", "namePrefix"},
      {"method_givenName", "givenName"},
      {"method_middleName", "middleName"},
      {"method_familyName", "familyName"},
      {"method_previousFamilyName", "previousFamilyName"},
      {"method_nameSuffix", "nameSuffix"},
      {"method_nickname", "nickname"},
      {"method_phoneticGivenName", "phoneticGivenName"},
      {"method_phoneticMiddleName", "phoneticMiddleName"},
      {"method_phoneticFamilyName", "phoneticFamilyName"},
      {"method_jobTitle", "jobTitle"},
      {"method_departmentName", "departmentName"},
      {"method_organizationName", "organizationName"},
      {"method_phoneticOrganizationName", "phoneticOrganizationName"},
  };
  // The contact's own getters.
  for (const auto& [builder, selector] : texts) d.described(builder, selector, {}, A::notNullNSStringClass());
  // A list of CNPostalAddress objects, whose parts the app then reads through the address's own
  // described methods.
  d.method("getPostalAddresses", &P::getPostalAddresses)
      .described(
          "method_getPostalAddresses", {},
          std::make_shared<VXMethodArgument>()->initWithArrayArgumentClass(CNPostalAddress::staticClass(), false));
  d.method("getEmailAddresses", &P::getEmailAddresses).described("method_getEmailAddresses", {}, textList());
  d.method("getUrlAddresses", &P::getUrlAddresses).described("method_getUrlAddresses", {}, textList());
  d.method("getPhoneNumbers", &P::getPhoneNumbers).described("method_getPhoneNumbers", {}, textList());
}

void CNPostalAddressVXFPlugins::declareRuntimeFace(VXClassDeclaration<CNPostalAddress>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  // Each builder name is "method_" plus the selector, e.g. "method_city" for "city". Every part is
  // described as a getter returning a non-null string.
  for (const char* part :
       {"street", "city", "state", "postalCode", "country", "ISOCountryCode", "subAdministrativeArea", "subLocality"})
    d.described(std::string("method_") + part, part, {}, VXMethodArgument::notNullNSStringClass());
}
