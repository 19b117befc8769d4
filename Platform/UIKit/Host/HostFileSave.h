#pragma once
// How the host's `share save PATH` puts what a share sheet offers into a
// file that a person named. A regular file at PATH (or none) is replaced as
// a whole, through a temporary file beside it, only once every byte is
// stored: a full disk or a folder that cannot be written leaves PATH as it
// was and no temporary file behind. A symbolic link at PATH is followed,
// and a device or pipe there is written to directly.
//
// A failure throws std::runtime_error saying what and why ("cannot save to
// 'PATH': No space left on device").
#include <string>
#include <string_view>

namespace HostFileSave {

/// Copies the file at `source` to `target`.
void copyFile(const std::string& source, const std::string& target);
/// Writes the bytes to `target`.
void writeBytes(std::string_view bytes, const std::string& target);

}  // namespace HostFileSave
