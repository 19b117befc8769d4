/*
 * Builds a compact contact and serves its texts to the runtime. CNContactBuilder collects fields
 * and fixed-size group entries in reusable buffers, then build() packs every text into a single
 * string with one end offset per text, fields first, then each group in enum order. CNContact
 * reads a text by its index into those offsets, and labeledValues turns one group's entries into
 * labeled value objects only when a getter is called. declareRuntimeFace registers one getter per
 * field by its position in the Field enum.
 */
#include "Platform/Contacts/CNContact.h"

#include "Platform/Contacts/CNLabeledValue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"

namespace {

using Group = CNContact::Group;

// An empty label becomes no label rather than an empty one.
std::optional<std::string> labelOf(std::string_view label) {
  return label.empty() ? std::nullopt : std::optional<std::string>(label);
}

}  // namespace

Ref<NSArray> CNContact::labeledValues(Group group) const {
  std::vector<id> values;
  values.reserve(count(group));
  for (size_t i = 0; i < count(group); ++i) {
    // Part 0 of each entry is its label, so values start at part 1.
    auto parts = [&](size_t n) { return std::string(part(group, i, n)); };
    id value;
    switch (group) {
      case Group::phoneNumbers: value = std::make_shared<CNPhoneNumber>(parts(1)); break;
      case Group::emailAddresses:
      case Group::urlAddresses: value = NSString::stringWithUTF8String(parts(1)); break;
      case Group::postalAddresses: {
        auto address = std::make_shared<CNPostalAddress>();
        // The part indices follow the postal order given for PartsPerEntry: label, street, city,
        // state, postalCode, country, ISOCountryCode, subAdministrativeArea, subLocality.
        address->street_ = parts(1), address->city_ = parts(2), address->state_ = parts(3);
        address->postalCode_ = parts(4), address->country_ = parts(5), address->ISOCountryCode_ = parts(6);
        address->subAdministrativeArea_ = parts(7), address->subLocality_ = parts(8);
        value = std::move(address);
        break;
      }
      case Group::socialProfiles: {
        auto profile = std::make_shared<CNSocialProfile>();
        profile->urlString_ = parts(1), profile->username_ = parts(2), profile->userIdentifier_ = parts(3);
        profile->service_ = parts(4);
        value = std::move(profile);
        break;
      }
    }
    values.push_back(std::make_shared<CNLabeledValue>(labelOf(part(group, i, 0)), std::move(value)));
  }
  return NSArray::arrayWithObjects(std::move(values));
}

Ref<NSArray> CNContact::phoneNumbers() const { return labeledValues(Group::phoneNumbers); }
Ref<NSArray> CNContact::emailAddresses() const { return labeledValues(Group::emailAddresses); }
Ref<NSArray> CNContact::postalAddresses() const { return labeledValues(Group::postalAddresses); }
Ref<NSArray> CNContact::urlAddresses() const { return labeledValues(Group::urlAddresses); }
Ref<NSArray> CNContact::socialProfiles() const { return labeledValues(Group::socialProfiles); }

std::string CNContact::description() const {
  std::string name(field(Field::givenName));
  // A space is added only when a given name came first: "Ada" and "Lovelace" give "Ada Lovelace",
  // while a family name alone gives "Lovelace".
  if (!field(Field::familyName).empty()) name += (name.empty() ? "" : " ") + std::string(field(Field::familyName));
  return "<CNContact " + identifier() + " \"" + name + "\">";
}

void CNContact::declareRuntimeFace(objc::ClassDeclaration<CNContact>& d) {
  // Index i is cast to Field, so these keys must stay in the Field enum's order.
  static constexpr std::array<const char*, FieldCount> names = {CNContactIdentifierKey,
                                                                CNContactNamePrefixKey,
                                                                CNContactGivenNameKey,
                                                                CNContactMiddleNameKey,
                                                                CNContactFamilyNameKey,
                                                                CNContactPreviousFamilyNameKey,
                                                                CNContactNameSuffixKey,
                                                                CNContactNicknameKey,
                                                                CNContactOrganizationNameKey,
                                                                CNContactDepartmentNameKey,
                                                                CNContactJobTitleKey,
                                                                CNContactPhoneticGivenNameKey,
                                                                CNContactPhoneticMiddleNameKey,
                                                                CNContactPhoneticFamilyNameKey,
                                                                CNContactPhoneticOrganizationNameKey,
                                                                CNContactNoteKey};
  // One getter per text field, each reading its own slot.
  for (size_t i = 0; i < FieldCount; ++i) {
    const auto field = static_cast<Field>(i);
    d.method(names[i], [field](CNContact* contact) { return std::string(contact->field(field)); });
  }
  d.method(CNContactPhoneNumbersKey, &CNContact::phoneNumbers);
  d.method(CNContactEmailAddressesKey, &CNContact::emailAddresses);
  d.method(CNContactPostalAddressesKey, &CNContact::postalAddresses);
  d.method(CNContactUrlAddressesKey, &CNContact::urlAddresses);
  d.method(CNContactSocialProfilesKey, &CNContact::socialProfiles);
}

// Building ---------------------------------------------------------------------

std::string* CNContactBuilder::addEntry(CNContact::Group group) {
  const auto g = static_cast<size_t>(group);
  // CNContact keeps counts as uint16_t, so the 65536th entry is refused.
  if (counts_[g] == UINT16_MAX) return nullptr;
  const size_t parts = CNContact::PartsPerEntry[g];
  auto& texts = groups_[g];
  // Slots grow but never shrink, so strings from an earlier contact are reused; for example, the
  // third postal entry (9 parts) starts at 18 and needs 27 slots.
  const size_t first = counts_[g] * parts;
  if (texts.size() < first + parts) texts.resize(first + parts);
  // Reused slots still hold the previous contact's texts, so they are emptied here.
  for (size_t i = first; i < first + parts; ++i) texts[i].clear();
  ++counts_[g];
  // resize may reallocate, so this pointer holds only until the next addEntry on the same group.
  return &texts[first];
}

size_t CNContactBuilder::count(CNContact::Group group) const { return counts_[static_cast<size_t>(group)]; }

std::string* CNContactBuilder::entry(CNContact::Group group, size_t index) {
  const auto g = static_cast<size_t>(group);
  // Not bounds-checked; index must be below count(group).
  return &groups_[g][index * CNContact::PartsPerEntry[g]];
}

Ref<CNContact> CNContactBuilder::build() const {
  auto contact = std::make_shared<CNContact>();
  // A first pass sums the text counts and bytes so text_ and ends_ are each allocated once.
  size_t texts = CNContact::FieldCount, bytes = 0;
  for (const auto& field : fields_) bytes += field.size();
  for (size_t g = 0; g < CNContact::GroupCount; ++g) {
    const size_t n = counts_[g] * CNContact::PartsPerEntry[g];
    texts += n;
    for (size_t i = 0; i < n; ++i) bytes += groups_[g][i].size();
  }
  contact->text_.reserve(bytes);
  contact->ends_.clear();
  contact->ends_.reserve(texts);
  auto append = [&](const std::string& text) {
    if (!text.empty()) contact->text_ += text;  // most texts of a contact are empty
    // Each text stores only its end offset; its start is the previous text's end.
    contact->ends_.push_back(static_cast<uint32_t>(contact->text_.size()));
  };
  for (const auto& field : fields_) append(field);
  for (size_t g = 0; g < CNContact::GroupCount; ++g) {
    // With no fields set and two phone entries, phoneNumbers starts at 16 and emailAddresses at
    // 20.
    contact->firstIndex_[g] = static_cast<uint32_t>(contact->ends_.size());
    contact->counts_[g] = static_cast<uint16_t>(counts_[g]);
    for (size_t i = 0; i < counts_[g] * CNContact::PartsPerEntry[g]; ++i) append(groups_[g][i]);
  }
  return contact;
}

void CNContactBuilder::clear() {
  for (auto& field : fields_) field.clear();
  // Group vectors keep their strings; addEntry empties each slot as it is reused.
  counts_.fill(0);
}
