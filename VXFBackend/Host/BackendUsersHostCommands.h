#pragma once
// The host's view of the running application's users: `backend users`
// lists the project's accounts, `auth reset CODE PASSWORD` applies the code
// of a password-reset mail, and the "user" entry of the "backend" dump
// section names the signed-in user. No password hash, sign-in token or
// reset code is ever shown.
#include <ostream>
#include <string>
#include <vector>

#include "Platform/Runtime/Ref.h"

namespace BackendUsersHostCommands {

/// `backend users`: one line per account, oldest first: uid, e-mail and
/// creation time (ISO 8601, UTC), separated by tabs. `arguments` are the
/// command's words after "backend". Failures are std::runtime_error.
void runUsers(const std::vector<std::string>& arguments, std::ostream& out);

/// The signed-in user of the running application as {"uid", "email"}; null
/// when nobody is signed in; none without a running application.
id currentUserEntry();

/// Adds the `auth` command to the host.
void registerWithHost();

}  // namespace BackendUsersHostCommands
