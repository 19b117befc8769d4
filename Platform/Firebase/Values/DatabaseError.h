#pragma once
// Why a database operation failed: a code callers can tell apart and a
// message for people.
#include <optional>
#include <string>

struct DatabaseError {
  enum Code : int {
    /// A key, a value or a path that the database does not take.
    InvalidData = 1,
    /// The store could not write (disk full, a damaged file, ...).
    WriteFailed = 2,
    /// The store could not be read.
    ReadFailed = 3,
    /// The database cannot be used (it could not be opened, or is closed).
    Unavailable = 4,
    /// The rules refuse the operation.
    PermissionDenied = 5,
    /// The database's server cannot be reached (no connection, no answer):
    /// the device is as good as offline.
    Disconnected = 6,
  };
  Code code;
  std::string message;
};

using DatabaseResult = std::optional<DatabaseError>;
