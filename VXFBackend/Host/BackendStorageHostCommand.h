#pragma once
// The host's `backend storage ...` commands on the running application's
// storage bucket.
#include <ostream>
#include <string>
#include <vector>

namespace BackendStorageHostCommand {

/// `backend storage ls [PREFIX]`: one line per stored object whose name
/// starts with PREFIX, by name: name, size in bytes, content type and the
/// custom metadata as JSON, separated by tabs. `arguments` are the
/// command's words after "backend". Failures are std::runtime_error.
void run(const std::vector<std::string>& arguments, std::ostream& out);

}  // namespace BackendStorageHostCommand
