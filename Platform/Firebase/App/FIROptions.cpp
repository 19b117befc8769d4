#include "Platform/Firebase/App/FIROptions.h"

#include <plist/plist.h>

#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "Platform/Runtime/ClassDeclaration.h"

namespace {

struct PlistDeleter {
  void operator()(plist_t node) const { plist_free(node); }
};

std::optional<std::string> textEntry(plist_t dictionary, const char* key) {
  plist_t node = plist_dict_get_item(dictionary, key);
  if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
  char* text = nullptr;
  plist_get_string_val(node, &text);
  if (!text) return std::nullopt;
  std::string value(text);
  free(text);
  return value;
}

}  // namespace

Ref<FIROptions> FIROptions::optionsWithPropertyListData(const std::string& bytes, std::string* error) {
  auto fail = [&](const char* reason) -> Ref<FIROptions> {
    if (error) *error = reason;
    return nullptr;
  };
  if (bytes.empty() || bytes.size() > std::numeric_limits<uint32_t>::max()) return fail("the options are empty");
  plist_t root = nullptr;
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
  std::unique_ptr<void, PlistDeleter> owner(root);
  if (!root) return fail("the options are not a property list");
  if (plist_get_node_type(root) != PLIST_DICT) return fail("the options are not a dictionary");
  auto projectID = textEntry(root, "PROJECT_ID");
  if (!projectID) return fail("the options have no PROJECT_ID");
  auto options = std::make_shared<FIROptions>();
  options->projectID_ = *projectID;
  options->databaseURL_ = textEntry(root, "DATABASE_URL");
  options->storageBucket_ = textEntry(root, "STORAGE_BUCKET");
  options->APIKey_ = textEntry(root, "API_KEY");
  options->googleAppID_ = textEntry(root, "GOOGLE_APP_ID");
  options->GCMSenderID_ = textEntry(root, "GCM_SENDER_ID");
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
