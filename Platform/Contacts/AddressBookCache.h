#pragma once
// The address book as last read: the contacts of its files and what their
// reading told, kept while the files hold the same bytes, so that the
// count, the list and the export of one access grant read and parse the
// book once between them.
//
// A read is kept with each file's path, size and a 128-bit digest (XXH3)
// of its bytes. Every access reads the files through again and compares
// digests, which costs a copy of the bytes and no parsing; a file
// rewritten, replaced, grown or cut, or a folder that gained or lost a
// file, is parsed anew. File times are not what decides: they move in
// coarse ticks (two writes within one tick leave them as they were), tools
// set them back (`cp -p`, `touch -r`, unpacked archives), and a rewrite of
// the same size keeps the size. What an access hands on is always the
// parse of the bytes it has just read, every file of it from one read:
// never a stale book, never one mixed from two versions of the files.
//
// forget() drops the kept read: a new access grant reads the book afresh.
// Reads are made one at a time; an access that comes while another reads
// waits, then shares that read.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Contacts/CNContact.h"

class AddressBookCache {
 public:
  /// One read of the book's files, in reading order.
  struct Book {
    struct File {
      std::string path;
      uint64_t size = 0;
      std::array<uint64_t, 2> digest{};
      /// Its contacts are those of `contacts` before this index (and from
      /// the end of the file before it).
      size_t contactsEnd = 0;
      /// The cards it skipped: "PATH:LINE: reason".
      std::vector<std::string> problems;
    };
    std::vector<File> files;
    std::vector<Ref<CNContact>> contacts;
  };

  struct Failure {
    enum class Kind { cannotOpen, readFailed, notText } kind = Kind::cannotOpen;
    std::string reason;
  };

  static AddressBookCache& shared();

  /// The book of `paths` as the files are now: the kept read when every
  /// file still holds the bytes it was made from, else a new read (then
  /// kept). None, with `failure` saying why ("cannot read the contacts
  /// file PATH: ...", "reading the contacts file PATH failed: ..."), when
  /// a file cannot be opened or read, or is no text (VCardReader::read);
  /// every file is opened before any is read.
  std::shared_ptr<const Book> read(const std::vector<std::string>& paths, Failure& failure);

  /// Drops the kept read; a read under way when this is called is not kept.
  void forget();

 private:
  std::mutex reading_;  // held through a read
  std::mutex keptMutex_;
  std::shared_ptr<const Book> kept_;
  uint64_t grant_ = 0;  // counts the calls of forget()
};
