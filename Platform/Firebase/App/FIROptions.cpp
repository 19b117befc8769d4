#include "Platform/Firebase/App/FIROptions.h"

#include <plist/plist.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};

/// The text of an entry with every byte the list holds, a NUL included;
/// none when the entry is missing or not text.
std::optional<std::string> textEntry(plist_t dictionary, const char* key) {
  plist_t node = plist_dict_get_item(dictionary, key);
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  uint64_t length = 0;
  const char* text = plist_get_string_ptr(node, &length);
  if (!text) return std::nullopt;
  return std::string(text, length);
}

/// Reading a binary list, the library ends an ASCII text at its first NUL
/// ("a\0b" reads as "a"), so such texts are found in the bytes: the keys of
/// the top dictionary whose value is an ASCII text holding a NUL. Bytes the
/// walk cannot follow give none (the library then judges them).
class BinaryListTexts {
 public:
  explicit BinaryListTexts(std::string_view bytes) : bytes_(bytes) {}

  std::set<std::string> keysOfTextsWithNul() const {
    std::set<std::string> keys;
    constexpr size_t trailerSize = 32;
    if (!bytes_.starts_with("bplist") || bytes_.size() < 8 + trailerSize) return keys;
    const size_t trailer = bytes_.size() - trailerSize;
    const size_t offsetSize = byte(trailer + 6), refSize = byte(trailer + 7);
    const uint64_t objects = number(trailer + 8, 8), top = number(trailer + 16, 8), table = number(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || top >= objects || table > trailer ||
        objects > (trailer - table) / offsetSize)
      return keys;
    auto object = [&](uint64_t index) -> std::optional<size_t> {
      if (index >= objects) return std::nullopt;
      const uint64_t offset = number(table + index * offsetSize, offsetSize);
      return offset < trailer ? std::optional<size_t>(offset) : std::nullopt;
    };
    const auto dictionary = object(top);
    if (!dictionary || byte(*dictionary) >> 4 != 0xD) return keys;
    const auto entries = counted(*dictionary, trailer);
    if (!entries || entries->count > (trailer - entries->start) / (2 * refSize)) return keys;
    for (uint64_t i = 0; i < entries->count; ++i) {
      const auto key = object(number(entries->start + i * refSize, refSize));
      const auto value = object(number(entries->start + (entries->count + i) * refSize, refSize));
      if (!key || !value) continue;
      const auto keyText = asciiText(*key, trailer);
      const auto valueText = asciiText(*value, trailer);
      if (keyText && valueText && valueText->find('\0') != std::string_view::npos) keys.emplace(*keyText);
    }
    return keys;
  }

 private:
  struct Counted {
    uint64_t count;
    size_t start;  // the first byte after the marker and its count
  };

  unsigned byte(size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
  /// A big-endian unsigned integer of `size` bytes (the caller keeps it in
  /// range).
  uint64_t number(size_t at, size_t size) const {
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) value = value << 8 | byte(at + i);
    return value;
  }
  /// The element count of the object at `at`: its marker's low half, or
  /// the integer object that follows when that is 0xF.
  std::optional<Counted> counted(size_t at, size_t end) const {
    const unsigned low = byte(at) & 0xF;
    if (low != 0xF) return Counted{low, at + 1};
    if (at + 2 > end || byte(at + 1) >> 4 != 0x1) return std::nullopt;
    const size_t size = size_t{1} << (byte(at + 1) & 0xF);
    if (size > 8 || at + 2 + size > end) return std::nullopt;
    return Counted{number(at + 2, size), at + 2 + size};
  }
  std::optional<std::string_view> asciiText(size_t at, size_t end) const {
    if (byte(at) >> 4 != 0x5) return std::nullopt;
    const auto text = counted(at, end);
    if (!text || text->count > end - text->start) return std::nullopt;
    return bytes_.substr(text->start, text->count);
  }

  std::string_view bytes_;
};

}  // namespace

Ref<FIROptions> FIROptions::optionsWithPropertyListData(const std::string& bytes, std::string* error) {
  auto fail = [&](const std::string& reason) -> Ref<FIROptions> {
    if (error) *error = reason;
    return nullptr;
  };
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return fail("the options are empty");
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  std::unique_ptr<void, PlistDeleter> owner(root);
  if (!root) return fail("the options are not a property list");
  if (plist_get_node_type(root) != PLIST_DICT) return fail("the options are not a dictionary");
  // A text cut at a NUL would name another project or key than the one
  // written: such a value is refused, by its key (never its text).
  const std::set<std::string> cutTexts = BinaryListTexts(bytes).keysOfTextsWithNul();
  std::string refusedKey;
  auto text = [&](const char* key) -> std::optional<std::string> {
    auto value = textEntry(root, key);
    if (value && (value->find('\0') != std::string::npos || cutTexts.contains(key)) && refusedKey.empty())
      refusedKey = key;
    return value;
  };
  auto options = std::make_shared<FIROptions>();
  auto projectID = text("PROJECT_ID");
  options->databaseURL_ = text("DATABASE_URL");
  options->storageBucket_ = text("STORAGE_BUCKET");
  options->APIKey_ = text("API_KEY");
  options->googleAppID_ = text("GOOGLE_APP_ID");
  options->GCMSenderID_ = text("GCM_SENDER_ID");
  if (!refusedKey.empty()) return fail("the options' " + refusedKey + " holds a NUL character");
  if (!projectID) return fail("the options have no PROJECT_ID");
  options->projectID_ = *projectID;
  return options;
}

Ref<FIROptions> FIROptions::optionsWithContentsOfFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + path;
    return nullptr;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return optionsWithPropertyListData(bytes.str(), error);
}

void FIROptions::declareRuntimeFace(objc::ClassDeclaration<FIROptions>& d) {
  using O = FIROptions;
  // The receiver made by the runtime is replaced by the options read.
  d.method(
      "initWithContentsOfFile:", +[](O*, std::string path) -> Ref<FIROptions> {
        return FIROptions::optionsWithContentsOfFile(path);
      });
  d.method(
      "projectID", +[](O* o) -> std::string { return o->projectID(); });
  d.method(
      "databaseURL", +[](O* o) { return o->databaseURL(); });
  d.method(
      "storageBucket", +[](O* o) { return o->storageBucket(); });
  d.method(
      "APIKey", +[](O* o) { return o->APIKey(); });
  d.method(
      "googleAppID", +[](O* o) { return o->googleAppID(); });
  d.method(
      "GCMSenderID", +[](O* o) { return o->GCMSenderID(); });
}
