#pragma once
// Files and folders, and where the app keeps its data.
//
// The data root holds Documents/, Library/Preferences/ (user defaults) and
// tmp/. It defaults to $XDG_DATA_HOME/zendry, else ~/.local/share/zendry,
// and can be set (tests point it at a scratch folder). The folders are made
// when first asked for.
//
// Failures answer false or none and, when asked, an NSError in
// NSCocoaErrorDomain (code as the platform numbers file errors) with the
// path under "NSFilePath" and the system error under "NSUnderlyingError".
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Runtime/ObjCClass.h"

class NSArray;
class NSData;
class NSError;

class NSFileManager : public NSObject {
  VX_OBJECT(NSFileManager, NSObject)
 public:
  static constexpr const char* CocoaErrorDomain = "NSCocoaErrorDomain";
  static constexpr NSInteger FileNoSuchFileError = 4;
  static constexpr NSInteger FileReadUnknownError = 256;
  static constexpr NSInteger FileReadNoPermissionError = 257;
  static constexpr NSInteger FileReadNoSuchFileError = 260;
  static constexpr NSInteger FileWriteUnknownError = 512;
  static constexpr NSInteger FileWriteNoPermissionError = 513;
  static constexpr NSInteger FileWriteFileExistsError = 516;
  static constexpr NSInteger FileWriteOutOfSpaceError = 640;

  NSFileManager();
  static Ref<NSFileManager> defaultManager();

  std::string dataRoot() const;
  /// Moves the data root; an empty path restores the default.
  void setDataRoot(std::string path);
  /// Folders under the data root, made on demand.
  std::string documentsDirectory();
  std::string temporaryDirectory();
  std::string preferencesDirectory();

  /// Whether something is at the path (following a final symbolic link);
  /// `isDirectory` tells whether it is a folder.
  bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
  /// Makes a folder. With intermediate folders, also its missing parents,
  /// and a folder already there is success; without, both are errors.
  bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories, Ref<NSError>* error = nullptr);
  /// The names in a folder (not "." and ".."), sorted; none on failure.
  Ref<NSArray> contentsOfDirectoryAtPath(const std::string& path, Ref<NSError>* error = nullptr);
  /// Removes a file, or a folder with everything in it.
  bool removeItemAtPath(const std::string& path, Ref<NSError>* error = nullptr);
  /// Moves or copies (folders with their contents). Something already at
  /// the destination is an error, and is left untouched.
  bool moveItemAtPath(const std::string& from, const std::string& to, Ref<NSError>* error = nullptr);
  bool copyItemAtPath(const std::string& from, const std::string& to, Ref<NSError>* error = nullptr);
  /// The bytes of a regular file; none, with the reason in `reason` when
  /// asked for (the system's, or "it is a folder, not a regular file"),
  /// when it cannot be read. Any other kind of file is refused before it
  /// is opened: a named pipe cannot hold the reader, nor a device stream
  /// for ever.
  Ref<NSData> contentsAtPath(const std::string& path, std::string* reason = nullptr) const;
  /// Writes a file (none: empty) atomically: the bytes go to a temporary
  /// file in the same folder (".<name>.XXXXXX.partial"), reach the disk, and
  /// then replace the file in one step, so readers see the old file or the
  /// new one, never a part.
  bool createFileAtPath(const std::string& path, const Ref<NSData>& data, Ref<NSError>* error = nullptr);

  /// Makes the data root (when missing) this process's own, before the app
  /// uses it: takes its lock (an advisory lock on "<root>/.lock", held until
  /// the root moves or the manager goes), checks that files can be made in
  /// it and in its folders, and removes the temporary files of atomic writes that a
  /// killed process left anywhere under it. Answers false, with the reason,
  /// when another process holds the lock or a folder cannot be written;
  /// then nothing was removed. Claiming the root held already succeeds.
  bool claimDataRoot(Ref<NSError>* error = nullptr);
  /// Whether a file name is that of an atomic write's temporary file.
  static bool isTemporaryFileOfAtomicWrite(std::string_view name);

  ~NSFileManager() override;

 private:
  static std::string defaultDataRoot();
  std::string subdirectory(const char* relative);
  /// Lets the lock of the data root go; the caller holds mutex_.
  void releaseDataRootLock();

  mutable std::mutex mutex_;
  std::string dataRoot_;
  int dataRootLock_ = -1;  // the open lock file of the claimed data root
};
