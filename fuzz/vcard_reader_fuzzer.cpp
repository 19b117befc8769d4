// Fuzz target: the address book reader. An input is a vCard file; its
// first byte chooses the size of the pieces it is read in (1 to 256 bytes,
// so that line ends, byte-order marks and escapes fall across pieces). The
// input is read twice by one reader, as two files of one address book
// folder: a contact's texts must be UTF-8, both reads must give as many
// contacts, every identifier must be unique among the contacts of both,
// a problem must name a line of the input, and both reads must refuse the
// input alike when it is no text. Anything else (a crash, a
// sanitizer report, an exception) is a finding too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Contacts/CNContact.h"
#include "Platform/Contacts/VCardReader.h"
#include "Platform/PlatformRegistration.h"

namespace {

bool isUTF8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t more = c < 0x80                 ? 0
                        : c >= 0xC2 && c <= 0xDF ? 1
                        : c >= 0xE0 && c <= 0xEF ? 2
                        : c >= 0xF0 && c <= 0xF4 ? 3
                                                 : 9;
    if (more == 9 || (more > 0 && i + more >= text.size())) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

void check(bool holds) {
  if (!holds) std::abort();
}

/// Every text of the contact, each checked.
void checkTexts(const CNContact& contact) {
  for (size_t field = 0; field < CNContact::FieldCount; ++field)
    check(isUTF8(contact.field(static_cast<CNContact::Field>(field))));
  for (size_t group = 0; group < CNContact::GroupCount; ++group) {
    const auto kind = static_cast<CNContact::Group>(group);
    for (size_t entry = 0; entry < contact.count(kind); ++entry)
      for (size_t part = 0; part < CNContact::PartsPerEntry[group]; ++part)
        check(isUTF8(contact.part(kind, entry, part)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerPlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = size_t{data[0]} + 1;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t lines =
      static_cast<size_t>(std::count(text.begin(), text.end(), '\n') + std::count(text.begin(), text.end(), '\r')) + 1;

  std::vector<std::string> identifiers;
  VCardReader reader([&](Ref<CNContact> contact) {
    checkTexts(*contact);
    identifiers.emplace_back(contact->identifier());
  });
  std::vector<size_t> counts;
  std::vector<size_t> refusedAt;  // the line of each refusal; 0: read
  for (int pass = 0; pass < 2; ++pass) {
    size_t at = 0;
    std::vector<VCardReader::Problem> problems;
    const auto notText = reader.read(
        [&](char* buffer, size_t capacity) {
          const size_t count = std::min({capacity, piece, text.size() - at});
          std::copy_n(text.data() + at, count, buffer);
          at += count;
          return count;
        },
        problems);
    for (const auto& problem : problems) check(problem.line >= 1 && problem.line <= lines);
    if (notText) check(notText->line >= 1 && notText->line <= lines);
    refusedAt.push_back(notText ? notText->line : 0);
    counts.push_back(identifiers.size());
  }
  // As many contacts on both reads, and no identifier twice.
  check(counts[1] == 2 * counts[0]);
  check(refusedAt[0] == refusedAt[1]);
  check(std::set<std::string>(identifiers.begin(), identifiers.end()).size() == identifiers.size());
  return 0;
}
