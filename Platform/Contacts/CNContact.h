#pragma once
// A contact of the address book, read-only once made. Its texts sit in one
// buffer with their end offsets, so an address book of many contacts takes
// little more room than its texts; the runtime getters make the platform's
// value objects (labeled values, phone numbers, postal addresses, social
// profiles) only when asked.
//
// Made by CNContactBuilder. Runtime: "CNContact" with the text getters
// (identifier, namePrefix, givenName, ...) and phoneNumbers,
// emailAddresses, postalAddresses, urlAddresses, socialProfiles (lists of
// CNLabeledValue).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"

class NSArray;

// The keys a fetch request may name.
inline constexpr const char* CNContactIdentifierKey = "identifier";
inline constexpr const char* CNContactNamePrefixKey = "namePrefix";
inline constexpr const char* CNContactGivenNameKey = "givenName";
inline constexpr const char* CNContactMiddleNameKey = "middleName";
inline constexpr const char* CNContactFamilyNameKey = "familyName";
inline constexpr const char* CNContactPreviousFamilyNameKey = "previousFamilyName";
inline constexpr const char* CNContactNameSuffixKey = "nameSuffix";
inline constexpr const char* CNContactNicknameKey = "nickname";
inline constexpr const char* CNContactOrganizationNameKey = "organizationName";
inline constexpr const char* CNContactDepartmentNameKey = "departmentName";
inline constexpr const char* CNContactJobTitleKey = "jobTitle";
inline constexpr const char* CNContactPhoneticGivenNameKey = "phoneticGivenName";
inline constexpr const char* CNContactPhoneticMiddleNameKey = "phoneticMiddleName";
inline constexpr const char* CNContactPhoneticFamilyNameKey = "phoneticFamilyName";
inline constexpr const char* CNContactPhoneticOrganizationNameKey = "phoneticOrganizationName";
inline constexpr const char* CNContactPhoneNumbersKey = "phoneNumbers";
inline constexpr const char* CNContactEmailAddressesKey = "emailAddresses";
inline constexpr const char* CNContactPostalAddressesKey = "postalAddresses";
inline constexpr const char* CNContactUrlAddressesKey = "urlAddresses";
inline constexpr const char* CNContactSocialProfilesKey = "socialProfiles";
inline constexpr const char* CNContactNoteKey = "note";

class CNContact : public NSObject {
  VX_OBJECT(CNContact, NSObject)
 public:
  /// The single texts, in this order.
  enum class Field : uint8_t {
    identifier,
    namePrefix,
    givenName,
    middleName,
    familyName,
    previousFamilyName,
    nameSuffix,
    nickname,
    organizationName,
    departmentName,
    jobTitle,
    phoneticGivenName,
    phoneticMiddleName,
    phoneticFamilyName,
    phoneticOrganizationName,
    note,
  };
  static constexpr size_t FieldCount = 16;

  /// The lists of labeled values. Each entry is a fixed number of texts,
  /// the label first (empty: no label):
  ///   phoneNumbers, emailAddresses, urlAddresses: label, value
  ///   postalAddresses: label, street, city, state, postalCode, country,
  ///                    ISOCountryCode, subAdministrativeArea, subLocality
  ///   socialProfiles: label, urlString, username, userIdentifier, service
  enum class Group : uint8_t { phoneNumbers, emailAddresses, postalAddresses, urlAddresses, socialProfiles };
  static constexpr size_t GroupCount = 5;
  static constexpr std::array<uint8_t, GroupCount> PartsPerEntry = {2, 2, 9, 2, 5};

  CNContact() = default;  // an empty contact

  std::string_view field(Field field) const { return text(static_cast<size_t>(field)); }
  size_t count(Group group) const { return counts_[static_cast<size_t>(group)]; }
  /// Part `part` (0: the label) of entry `entry` (< count) of the group.
  std::string_view part(Group group, size_t entry, size_t part) const {
    const auto g = static_cast<size_t>(group);
    return text(firstIndex_[g] + entry * PartsPerEntry[g] + part);
  }

  // The runtime face.
  std::string identifier() const { return std::string(field(Field::identifier)); }
  Ref<NSArray> phoneNumbers() const;
  Ref<NSArray> emailAddresses() const;
  Ref<NSArray> postalAddresses() const;
  Ref<NSArray> urlAddresses() const;
  Ref<NSArray> socialProfiles() const;

  std::string description() const override;

  static void declareRuntimeFace(objc::ClassDeclaration<CNContact>& d);

 private:
  friend class CNContactBuilder;
  std::string_view text(size_t index) const {
    if (index >= ends_.size()) return {};  // an empty contact has no texts
    const uint32_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(begin, ends_[index] - begin);
  }
  Ref<NSArray> labeledValues(Group group) const;

  std::string text_;
  std::vector<uint32_t> ends_;  // made by the builder, in one allocation
  std::array<uint16_t, GroupCount> counts_{};
  std::array<uint32_t, GroupCount> firstIndex_{FieldCount, FieldCount, FieldCount, FieldCount, FieldCount};
};

/// Collects one contact's texts, then makes the compact contact. Reusable:
/// clear() keeps its buffers.
class CNContactBuilder {
 public:
  std::string& field(CNContact::Field field) { return fields_[static_cast<size_t>(field)]; }
  /// A new entry of the group, its parts empty; fill them through the
  /// answer (size CNContact::PartsPerEntry of the group). Entries beyond
  /// 65535 in a group are dropped (answers none).
  std::string* addEntry(CNContact::Group group);
  /// The entries added so far to the group, each PartsPerEntry texts.
  size_t count(CNContact::Group group) const;
  std::string* entry(CNContact::Group group, size_t index);

  Ref<CNContact> build() const;
  void clear();

 private:
  std::array<std::string, CNContact::FieldCount> fields_;
  std::array<std::vector<std::string>, CNContact::GroupCount> groups_;
  std::array<size_t, CNContact::GroupCount> counts_{};
};
