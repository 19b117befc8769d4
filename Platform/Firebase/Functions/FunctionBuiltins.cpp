/*
 * Keeps a registry of built-in callable functions by name and provides the one standard built-in.
 * The registry is a single map, made on first use, that registerBuiltin writes and find reads.
 * find returns a pointer into the map, which stays valid until that name is registered again. The
 * standard built-in checks its data, opens the project's database and replies only after its write
 * completes.
 */
#include "Platform/Firebase/Functions/FunctionBuiltins.h"

#include <map>
#include <utility>

#include "Platform/Firebase/Database/Database.h"
#include "Platform/Firebase/Database/EmbeddedDatabase.h"
#include "Platform/Firebase/Values/DatabasePath.h"

namespace {

std::map<std::string, FunctionBuiltin>& builtinsByName() {
  // A function-local static is built on first use, so registering from other static initializers
  // does not depend on file order.
  static std::map<std::string, FunctionBuiltin> builtins;
  return builtins;
}

const DatabaseValue* builtinTextChild(const DatabaseValue& data, const char* key) {
  const DatabaseValue* child = data.child(key);
  // A missing key, a non-string value or an empty string all count as absent.
  return child && child->kind() == DatabaseValue::Kind::String && !child->stringValue().empty() ? child : nullptr;
}

// Records the user model the editor made for the application: data
// {"vxAppUniqueId": text, "userBackendModelUniqueId": text}; the id goes to
// "info/userBackendModelUniqueId" (with the caller's rights), the answer is
// {"success": true}.
void submitUserBackendModelUniqueId(const FunctionCall& call, const FunctionReply& reply) {
  const DatabaseValue* appId = builtinTextChild(call.data, "vxAppUniqueId");
  const DatabaseValue* modelId = builtinTextChild(call.data, "userBackendModelUniqueId");
  if (!appId || !modelId) {
    reply(FunctionError{"INVALID_ARGUMENT", "vxAppUniqueId and userBackendModelUniqueId must be non-empty texts"});
    return;
  }
  // call.database may be none, and an opened store may still give no database. Both cases answer
  // UNAVAILABLE.
  auto database = call.database ? call.database->database() : nullptr;
  if (!database) {
    reply(FunctionError{"UNAVAILABLE", "the project's database cannot be opened"});
    return;
  }
  // reply is copied into the write's callback, so the answer is sent only when the write reports
  // back, with a success or INTERNAL.
  database->set(DatabasePath({"info", "userBackendModelUniqueId"}), *modelId, [reply](DatabaseResult error) {
    if (error) {
      reply(FunctionError{"INTERNAL", "the user model id could not be recorded: " + error->message});
      return;
    }
    reply(DatabaseValue::object({{"success", DatabaseValue::boolean(true)}}));
  });
}

}  // namespace

namespace FunctionBuiltins {

void registerBuiltin(const std::string& name, FunctionBuiltin builtin) { builtinsByName()[name] = std::move(builtin); }

const FunctionBuiltin* find(const std::string& name) {
  const auto& builtins = builtinsByName();
  auto it = builtins.find(name);
  return it == builtins.end() ? nullptr : &it->second;
}

void registerStandardBuiltins() {
  // If a built-in is already registered under this name, even a replacement, it is kept. That
  // makes repeated calls harmless.
  if (find(SubmitUserBackendModelUniqueIdName)) return;
  registerBuiltin(SubmitUserBackendModelUniqueIdName, submitUserBackendModelUniqueId);
}

}  // namespace FunctionBuiltins
