#pragma once
// Callable functions built into the embedded backend, by name. The function
// runner calls one when the project's functions folder holds no executable
// of the name asked (see FunctionRunner.h).
//
// A built-in runs on the main thread with the call (its data, the caller's
// uid, the project and the project's database) and answers through its
// reply, exactly once, on the main thread: at once or later (after a
// database write completes, say). The answer is the result value, or an
// error with one of the callable statuses ("INVALID_ARGUMENT", "INTERNAL",
// ...) and a message.
//
// Registration is by name, from the code that owns the function; a second
// registration of a name replaces the first. Registering and finding happen
// on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "Platform/Firebase/Values/DatabaseValue.h"

class EmbeddedDatabase;

struct FunctionCall {
  std::string name;
  /// The call's data as JSON; null when the call carries none. (Arrays come
  /// as objects keyed "0", "1", ..., as in the database.)
  DatabaseValue data;
  /// The signed-in caller, if any.
  std::optional<std::string> uid;
  std::string projectId;
  /// The project's embedded store; none when it could not be opened.
  std::shared_ptr<EmbeddedDatabase> database;
};

struct FunctionError {
  /// A callable status name: "INVALID_ARGUMENT", "NOT_FOUND", "INTERNAL", ...
  std::string status;
  std::string message;
};

/// The result value (null for no data), or an error.
using FunctionOutcome = std::variant<DatabaseValue, FunctionError>;
using FunctionReply = std::function<void(FunctionOutcome)>;
using FunctionBuiltin = std::function<void(const FunctionCall& call, FunctionReply reply)>;

namespace FunctionBuiltins {

/// Registers (or replaces) the built-in answering `name`.
void registerBuiltin(const std::string& name, FunctionBuiltin builtin);
/// The built-in of that name; none when there is none.
const FunctionBuiltin* find(const std::string& name);
/// Registers the backend's own built-ins (the user model id the editor
/// submits); idempotent. registerPlatformFirebase() calls it.
void registerStandardBuiltins();

/// The name of the built-in recording the application's user model id.
inline constexpr const char* SubmitUserBackendModelUniqueIdName = "vxAppsManage-submitFirebaseUserBackendModelUniqueId";

}  // namespace FunctionBuiltins
