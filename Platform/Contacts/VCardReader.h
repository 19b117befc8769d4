#pragma once
// Reads address books in the vCard format, versions 2.1, 3.0 and 4.0, into
// contacts: folded lines, quoted-printable values and their soft line
// breaks, character sets (CHARSET, through ICU), escaped texts, grouped
// properties with their labels, and the TYPE parameters that label phone
// numbers, e-mail, postal and URL addresses.
//
// What is read:
//   N, FN (the given name when a card has no N), NICKNAME, ORG (name and
//   department), TITLE, NOTE, UID (the identifier), TEL, EMAIL, ADR, URL,
//   X-SOCIALPROFILE (TYPE: the service; X-USER, X-USERID), X-MAIDENNAME,
//   X-PHONETIC-FIRST-NAME / -MIDDLE-NAME / -LAST-NAME / -ORG, and, per
//   property group, X-ABLABEL (the label) and X-ABADR (the country code).
//   Other properties (PHOTO, BDAY, ...) are passed over.
// Texts come out as UTF-8 with line breaks as LF. Text in no declared
// character set that is not UTF-8 is read as Windows-1252, as older
// exports write it.
//
// A card that cannot be read whole (no END, a line that is no property, a
// broken quoted-printable value, an unknown character set or version) is
// skipped and told as a problem; the cards around it are still read.
// A card without UID gets an identifier made from its place and content,
// the same on every read of the same file.
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "Contacts/CNContact.h"

class VCardReader {
 public:
  struct Problem {
    size_t line;  // where the card (or stray text) starts, from 1
    std::string reason;
  };
  using ContactHandler = std::function<void(Ref<CNContact>)>;

  /// Reads every card of `in` in order, handing each contact on. Cards
  /// that are skipped land in `problems`.
  static void read(std::istream& in, const ContactHandler& handler, std::vector<Problem>& problems);
};
