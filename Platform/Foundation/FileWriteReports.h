#pragma once
// Files the app could not store (a stream to a file, a file made at a
// path), told to whoever listens with the system's reason, so that a full
// disk or a refused folder reaches the user even where the app's own error
// handling shows no reason. Without a listener they pass silently.
#include <functional>
#include <string>

namespace FileWriteReports {

/// Called from the thread that wrote, one call per failed file.
using Listener = std::function<void(const std::string& message)>;

/// An empty function stops the reports.
void setListener(Listener listener);
/// Tells the listener that a file was not stored, and why.
void failed(const std::string& message);

}  // namespace FileWriteReports
