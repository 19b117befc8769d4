#include "Platform/UIKit/HeadlessHostFile.h"

#include <memory>
#include <utility>

HeadlessHostFile::HeadlessHostFile(const std::string& path, std::string what, std::string option)
    : path_(path), what_(std::move(what)), option_(std::move(option)) {
  std::string why;
  file_ = OutsideFile::openStream(path, why);
  if (!file_) refuse(why);
}

HeadlessHostFile::HeadlessHostFile(const std::string& path, std::string what, std::string option, uint64_t maxBytes)
    : path_(path), what_(std::move(what)), option_(std::move(option)) {
  std::string why;
  file_ = OutsideFile::open(path, maxBytes, why);
  if (!file_) refuse(why);
}

std::invalid_argument HeadlessHostFile::refusal(const std::string& path, const std::string& what,
                                                const std::string& option, const std::string& reason) {
  return std::invalid_argument("cannot read " + what + " '" + path + "' given to " + option + ": " + reason);
}

void HeadlessHostFile::refuse(const std::string& reason) const { throw refusal(path_, what_, option_, reason); }

size_t HeadlessHostFile::read(char* buffer, size_t capacity) {
  const size_t count = file_->read(buffer, capacity);
  if (file_->failed()) refuse(file_->error());
  return count;
}

std::string HeadlessHostFile::rest() {
  std::string why;
  std::optional<std::string> text = file_->rest(why);
  if (!text) refuse(why);
  return std::move(*text);
}

void HeadlessHostFile::checkReads() {
  if (!isRegular()) return;
  constexpr size_t PieceSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(PieceSize);
  while (read(buffer.get(), PieceSize) != 0) {}
}
