#pragma once
// The host's `backend call NAME [JSON]`: calls the running application's
// callable function NAME with the JSON as its data (none without it) and,
// once it answers, prints the result as compact JSON ("null" for no data)
// or "error STATUS: message".
#include <ostream>

class HeadlessHostCommand;

namespace BackendCallHostCommand {

/// Failures to start the call (no application, no backend project, a JSON
/// that does not read) are std::runtime_error; the function's own errors
/// are printed.
void run(const HeadlessHostCommand& command, std::ostream& out);

}  // namespace BackendCallHostCommand
