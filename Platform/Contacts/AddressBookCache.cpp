#include "Platform/Contacts/AddressBookCache.h"

#include <optional>
#include <utility>

#include "Platform/Contacts/VCardReader.h"
#include "Platform/Foundation/OutsideFile.h"

// XXH3 from its header alone: nothing more for the library to load.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

using Book = AddressBookCache::Book;
using Failure = AddressBookCache::Failure;

/// A file's digest, worked out piece by piece as it is read.
class Digest {
 public:
  Digest() { XXH3_128bits_reset(&state_); }
  void add(const char* bytes, size_t count) { XXH3_128bits_update(&state_, bytes, count); }
  std::array<uint64_t, 2> value() const {
    const XXH128_hash_t hash = XXH3_128bits_digest(&state_);
    return {hash.low64, hash.high64};
  }

 private:
  XXH3_state_t state_;
};

constexpr size_t PieceSize = 64 * 1024;

/// Every file opened (regular files within the size an address book may
/// have), or none with the failure of the first that cannot be.
std::optional<std::vector<OutsideFile>> openAll(const std::vector<std::string>& paths, Failure& failure) {
  std::vector<OutsideFile> files;
  files.reserve(paths.size());
  for (const auto& path : paths) {
    std::string why;
    std::optional<OutsideFile> file = OutsideFile::open(path, OutsideFile::MaxAddressBookBytes, why);
    if (!file) {
      failure = {Failure::Kind::cannotOpen, "cannot read the contacts file " + path + ": " + why};
      return std::nullopt;
    }
    files.push_back(std::move(*file));
  }
  return files;
}

Failure readFailure(const std::string& path, const OutsideFile& file) {
  return {Failure::Kind::readFailed, "reading the contacts file " + path + " failed: " + file.error()};
}

/// Whether the opened files are the kept read's files: the same paths, in
/// order, each of the same size and with the same bytes (read through
/// here). False with `failure` set when a file cannot be read.
bool holdsTheKeptBytes(const Book& kept, const std::vector<std::string>& paths, std::vector<OutsideFile>& files,
                       Failure& failure, bool& failed) {
  if (kept.files.size() != paths.size()) return false;
  for (size_t i = 0; i < paths.size(); ++i)
    if (kept.files[i].path != paths[i] || kept.files[i].size != files[i].size()) return false;
  const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
  for (size_t i = 0; i < paths.size(); ++i) {
    Digest digest;
    while (const size_t count = files[i].read(buffer.get(), PieceSize)) digest.add(buffer.get(), count);
    if (files[i].failed()) {
      failure = readFailure(paths[i], files[i]);
      failed = true;
      return false;
    }
    if (digest.value() != kept.files[i].digest) return false;
  }
  return true;
}

/// Reads and parses the opened files with one reader, so that identifiers
/// are unique across them.
std::shared_ptr<const Book> parse(const std::vector<std::string>& paths, std::vector<OutsideFile>& files,
                                  Failure& failure) {
  auto book = std::make_shared<Book>();
  VCardReader reader([&book](Ref<CNContact> contact) { book->contacts.push_back(std::move(contact)); });
  std::vector<VCardReader::Problem> problems;
  for (size_t i = 0; i < paths.size(); ++i) {
    OutsideFile& file = files[i];
    Digest digest;
    problems.clear();
    const auto notText = reader.read(
        [&](char* buffer, size_t capacity) {
          const size_t count = file.read(buffer, capacity);
          digest.add(buffer, count);
          return count;
        },
        problems);
    if (file.failed()) {
      failure = readFailure(paths[i], file);
      return nullptr;
    }
    // A file that is no text is no address book: the book cannot be read,
    // as when a file fails a read, rather than be read without its cards.
    if (notText) {
      failure = {Failure::Kind::notText, "cannot read the contacts file " + paths[i] + ": " + notText->reason};
      return nullptr;
    }
    Book::File& read = book->files.emplace_back();
    read.path = paths[i];
    read.size = file.size();
    read.digest = digest.value();
    read.contactsEnd = book->contacts.size();
    for (const auto& problem : problems)
      read.problems.push_back(paths[i] + ":" + std::to_string(problem.line) + ": " + problem.reason);
  }
  return book;
}

}  // namespace

AddressBookCache& AddressBookCache::shared() {
  static AddressBookCache cache;
  return cache;
}

std::shared_ptr<const AddressBookCache::Book> AddressBookCache::read(const std::vector<std::string>& paths,
                                                                     Failure& failure) {
  std::lock_guard reading(reading_);
  uint64_t grant;
  std::shared_ptr<const Book> kept;
  {
    std::lock_guard lock(keptMutex_);
    grant = grant_;
    kept = kept_;
  }
  std::optional<std::vector<OutsideFile>> files = openAll(paths, failure);
  if (!files) return nullptr;
  if (kept) {
    bool failed = false;
    if (holdsTheKeptBytes(*kept, paths, *files, failure, failed)) return kept;
    if (failed) return nullptr;
    // Read through or partly: the files are opened again to be parsed.
    files = openAll(paths, failure);
    if (!files) return nullptr;
  }
  std::shared_ptr<const Book> book = parse(paths, *files, failure);
  if (!book) return nullptr;
  std::lock_guard lock(keptMutex_);
  if (grant_ == grant) kept_ = book;  // forgotten meanwhile: the next access reads again
  return book;
}

void AddressBookCache::forget() {
  std::lock_guard lock(keptMutex_);
  ++grant_;
  kept_.reset();
}
