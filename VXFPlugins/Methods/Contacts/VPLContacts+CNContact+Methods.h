#pragma once
// What the plugins add to contacts and postal addresses: the lists of a
// contact as plain lists (labels dropped, the contact's order kept) and
// the described methods that read a contact's fields and an address's
// parts.
#include <vector>

#include "Platform/Contacts/CNContact.h"
#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/NSString.h"

template <class T> class VXClassDeclaration;

struct CNContactVXFPlugins {
  // `contact` is the receiver.
  /// The numbers' texts.
  static std::vector<Ref<NSString>> getPhoneNumbers(CNContact* contact);
  static std::vector<Ref<NSString>> getEmailAddresses(CNContact* contact);
  static std::vector<Ref<NSString>> getUrlAddresses(CNContact* contact);
  static std::vector<Ref<CNPostalAddress>> getPostalAddresses(CNContact* contact);

  /// The described methods of a contact.
  static void declareRuntimeFace(VXClassDeclaration<CNContact>& d);
};

struct CNPostalAddressVXFPlugins {
  /// The described methods of an address.
  static void declareRuntimeFace(VXClassDeclaration<CNPostalAddress>& d);
};
