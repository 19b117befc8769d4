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
// Input is read in pieces and split into lines at CR, LF or CRLF, so
// files from any system are read; a byte-order mark before a line (files
// joined one after the other each bring theirs) and NUL bytes around a
// line are passed over. An input that is no text is not read, and says
// so: one that starts with the byte-order mark of UTF-16 or UTF-32
// (ByteOrderMark), or holds a NUL byte inside a line (UTF-16 without a
// mark, an image, an archive: no text has one). No line is held longer than MaxLineLength: a card
// with a longer line is skipped and told. Properties that are passed over
// (a photo, however long) are never held whole.
//
// A card that cannot be read whole (no END, a line that is no property, a
// broken quoted-printable value, an unknown character set or version, a
// line too long) is skipped and told as a problem; the cards around it are
// still read.
//
// Identifiers are unique among the contacts of one reader, across all the
// inputs it reads: a card's UID is its identifier unless an earlier card
// had it (address books do hold two cards with one UID); that card, and a
// card without UID, gets an identifier made from its place and content,
// the same on every read of the same file.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Contacts/CNContact.h"

class VCardReader {
 public:
  struct Problem {
    size_t line;  // where the card (or stray text) starts, from 1
    std::string reason;
  };
  using ContactHandler = std::function<void(Ref<CNContact>)>;
  /// Fills `buffer` with up to `capacity` bytes of input; 0 at its end.
  using Source = std::function<size_t(char* buffer, size_t capacity)>;

  /// The longest line held (4 MiB): a physical line, or a property's value
  /// with its folded lines joined.
  static constexpr size_t MaxLineLength = size_t{4} << 20;

  explicit VCardReader(ContactHandler handler) : handler_(std::move(handler)) {}

  /// Reads every card of one input in order, handing each contact on.
  /// Cards that are skipped land in `problems`. An input that is no text
  /// stops the reading where that shows, and the answer says why ("the
  /// text is UTF-16 (little-endian, by its byte-order mark), not UTF-8",
  /// "line 7 holds a NUL byte: it is not text"): the input is not an
  /// address book, and the contacts handed on from it are no part of one.
  std::optional<Problem> read(const Source& source, std::vector<Problem>& problems);
  std::optional<Problem> read(std::istream& in, std::vector<Problem>& problems);

  /// Reads one input with a reader of its own.
  static std::optional<Problem> read(std::istream& in, const ContactHandler& handler, std::vector<Problem>& problems);

  /// A set of 64-bit hashes in one open-addressed table: no allocation
  /// per hash, as a book holds as many as it has contacts.
  class HashSet {
   public:
    /// Adds the hash; false when it is in the set already.
    bool insert(uint64_t hash);

   private:
    void place(uint64_t hash);
    std::vector<uint64_t> slots_;  // a power of two of them, at most half used; 0: free
    size_t count_ = 0;
    int shift_ = 64;  // 64 - log2(slots_.size())
    bool holdsZero_ = false;
  };

 private:
  ContactHandler handler_;
  /// Hashes of the identifiers handed on. Two identifiers with one hash
  /// only cost the later card its UID; no identifier is handed on twice.
  HashSet identifiers_;
};
