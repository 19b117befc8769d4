#pragma once
// The settings of one backend project, as its options property list gives
// them (PROJECT_ID, DATABASE_URL, STORAGE_BUCKET, API_KEY, GOOGLE_APP_ID,
// GCM_SENDER_ID). Read from the list's bytes in memory, XML or binary.
//
// Runtime: "FIROptions" (initWithContentsOfFile:, projectID, databaseURL,
// storageBucket, APIKey, googleAppID, GCMSenderID).
#include <optional>
#include <string>

#include "Platform/Runtime/ObjCClass.h"

class FIROptions : public NSObject {
  VX_OBJECT(FIROptions, NSObject)
 public:
  /// The options in a property list's bytes; none, with the reason in
  /// `error`, when the bytes are not a property list of a dictionary, hold
  /// no PROJECT_ID text, or hold an options text with a NUL character (the
  /// reason names its key, never the text).
  static Ref<FIROptions> optionsWithPropertyListData(const std::string& bytes, std::string* error = nullptr);
  /// The options in a property list file; none when it cannot be read.
  static Ref<FIROptions> optionsWithContentsOfFile(const std::string& path, std::string* error = nullptr);

  const std::string& projectID() const { return projectID_; }
  const std::optional<std::string>& databaseURL() const { return databaseURL_; }
  const std::optional<std::string>& storageBucket() const { return storageBucket_; }
  const std::optional<std::string>& APIKey() const { return APIKey_; }
  const std::optional<std::string>& googleAppID() const { return googleAppID_; }
  const std::optional<std::string>& GCMSenderID() const { return GCMSenderID_; }

  static void declareRuntimeFace(objc::ClassDeclaration<FIROptions>& d);

 private:
  std::string projectID_;
  std::optional<std::string> databaseURL_, storageBucket_, APIKey_, googleAppID_, GCMSenderID_;
};
