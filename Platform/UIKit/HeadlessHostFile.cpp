/*
 * Opens a file or standard input that the host was given, reads it as text, and turns every
 * failure into std::invalid_argument naming what the file is, its path and the option that gave
 * it. The constructor and standardInput open it, and read strips a leading UTF-8 byte-order mark
 * and refuses a mark of another encoding. Each read checks for failure, and rest and checkReads
 * read to the end through read. textOnce keeps each whole text, so a file given once is read once.
 */
#include "Platform/UIKit/HeadlessHostFile.h"

#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "Platform/Foundation/ByteOrderMark.h"
#include "Platform/Runtime/StandardDescriptors.h"

HeadlessHostFile::HeadlessHostFile(const std::string& path, std::string what, std::string option, uint64_t maxBytes,
                                   Kinds kinds)
    : HeadlessHostFile(Named{path, std::move(what), std::move(option)}) {
  std::string why;
  file_ =
      kinds == Kinds::streams ? OutsideFile::openStream(path, maxBytes, why) : OutsideFile::open(path, maxBytes, why);
  // A failed open leaves the reason in `why`, and refuse throws it with the file's names.
  if (!file_) refuse(why);
}

HeadlessHostFile HeadlessHostFile::standardInput(uint64_t maxBytes) {
  HeadlessHostFile file(Named{"", "the script from standard input", ""});
  // Its stand-in would fail the first read; said as it is, before the launch.
  if (StandardDescriptors::wasClosed(STDIN_FILENO)) file.refuse("it is closed");
  std::string why;
  file.file_ = OutsideFile::openStream(STDIN_FILENO, maxBytes, why);
  if (!file.file_) file.refuse(why);
  return file;
}

std::invalid_argument HeadlessHostFile::refusal(const std::string& path, const std::string& what,
                                                const std::string& option, const std::string& reason) {
  // With no option, as for standard input, the message is short: "cannot read the script from
  // standard input: it is closed".
  if (option.empty()) return std::invalid_argument("cannot read " + what + ": " + reason);
  return std::invalid_argument("cannot read " + what + " '" + path + "' given to " + option + ": " + reason);
}

void HeadlessHostFile::refuse(const std::string& reason) const { throw refusal(path_, what_, option_, reason); }

std::string HeadlessHostFile::textOnce(const std::string& path, const std::string& what, const std::string& option,
                                       uint64_t maxBytes) {
  // One mutex guards the shared map. A pair is stored only after a full read, so a failing file
  // throws, is not cached and is read again next call; a stored text stays even if the file later
  // changes.
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::string> texts;
  std::lock_guard lock(mutex);
  const auto key = std::make_pair(option, path);
  if (auto found = texts.find(key); found != texts.end()) return found->second;
  std::string text = HeadlessHostFile(path, what, option, maxBytes).rest();
  return texts.emplace(key, std::move(text)).first->second;
}

size_t HeadlessHostFile::readSome(char* buffer, size_t capacity) {
  const size_t count = file_->read(buffer, capacity);
  // Checked after every read, so a failure throws instead of passing as a short or empty text.
  if (file_->failed()) refuse(file_->error());
  return count;
}

size_t HeadlessHostFile::read(char* buffer, size_t capacity) {
  size_t count = readSome(buffer, capacity);
  // Only the first read looks for a byte-order mark; later bytes pass through as read.
  if (started_) return count;
  // The first bytes decide the text's byte-order mark: read on until they
  // do (a pipe may give them one at a time).
  while (count > 0 && count < capacity && ByteOrderMark::undecided(std::string_view(buffer, count))) {
    const size_t more = readSome(buffer + count, capacity - count);
    if (more == 0) break;
    count += more;
  }
  started_ = true;
  const std::string_view start(buffer, count);
  // A mark of another encoding is refused with the text foreignEncoding answers as the reason.
  if (const std::string foreign = ByteOrderMark::foreignEncoding(start); !foreign.empty()) refuse(foreign);
  if (const size_t mark = ByteOrderMark::utf8Length(start); mark > 0) {
    std::memmove(buffer, buffer + mark, count - mark);
    count -= mark;
    // When the first read held only the mark, it reads again, so zero still means only end of
    // file; started_ is already set, so the mark is not checked twice.
    if (count == 0) return read(buffer, capacity);
  }
  return count;
}

std::string HeadlessHostFile::rest() {
  std::string text;
  // The size reserves room once for a regular file's text.
  text.reserve(static_cast<size_t>(file_->size()));
  constexpr size_t PieceSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
  while (const size_t count = read(buffer.get(), PieceSize)) text.append(buffer.get(), count);
  return text;
}

void HeadlessHostFile::checkReads() {
  // Only a regular file is read through here; a stream is left unread.
  if (!isRegular()) return;
  constexpr size_t PieceSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
  // Reading to the end through read runs the mark check and every failure check, throwing at the
  // first; the bytes themselves are dropped.
  while (read(buffer.get(), PieceSize) != 0) {}
}
