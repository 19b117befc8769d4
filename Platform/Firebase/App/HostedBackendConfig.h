#pragma once
// Where an app's hosted backend lives: the endpoints of the hosted
// service's public REST interfaces and the project values they need.
//
// The settings come as JSON, from the bundle's `backend.json` and from the
// file of `--backend-config` (the same shape; what the second names replaces
// what the first gave):
//
//   {"mode": "hosted" | "embedded",
//    "endpoints": {"database": URL, "identity": URL, "secureToken": URL,
//                  "storage": URL, "functions": URL, "region": TEXT}}
//
// Every member is optional. An endpoint is a base URL: the services append
// their paths to it ("/v1/accounts:signUp" to the identity endpoint,
// "/v1/token" to the secure token endpoint, "/v0/b/..." to storage, "/NAME"
// to functions). Endpoints must use https, except on a loopback address
// (127.0.0.1, localhost, ::1), where http is allowed for local servers; a
// base URL holds no user information, query or fragment.
//
// The project values (API key, project id, storage bucket and, unless the
// settings name one, the database URL) come from the app's options
// (completeWithOptions).
#include <optional>
#include <string>
#include <string_view>

class FIROptions;

struct HostedBackendConfig {
  static constexpr const char* DefaultIdentityURL = "https://identitytoolkit.googleapis.com";
  static constexpr const char* DefaultSecureTokenURL = "https://securetoken.googleapis.com";
  static constexpr const char* DefaultStorageURL = "https://firebasestorage.googleapis.com";
  static constexpr const char* DefaultRegion = "us-central1";
  /// The name of the settings file in the application's bundle.
  static constexpr const char* BundleFileName = "backend.json";

  /// "embedded" or "hosted"; none when the settings name no mode.
  std::optional<std::string> mode;

  // The endpoints, base URLs without a trailing "/".
  /// The database's URL; empty until completeWithOptions when the settings
  /// name none (the options' DATABASE_URL is taken then).
  std::string databaseURL;
  std::string identityURL = DefaultIdentityURL;
  std::string secureTokenURL = DefaultSecureTokenURL;
  std::string storageURL = DefaultStorageURL;
  /// None: https://{region}-{projectId}.cloudfunctions.net.
  std::optional<std::string> functionsURL;
  std::string region = DefaultRegion;

  // The project's values, from the app's options.
  std::string apiKey;
  std::string projectId;
  std::string storageBucket;

  /// What a reading does with a member it does not know: the bundle's file
  /// may hold members of later settings, while a file the user names is
  /// refused for one (a misspelt endpoint would otherwise go unnoticed).
  enum class UnknownMembers { ignored, refused };

  /// The settings of a JSON text, starting from `base` when given (so an
  /// override file replaces only what it names); none, with a reason naming the member at
  /// fault in `error`, for text that is not JSON (by its line and column:
  /// "LINE:COLUMN: not JSON: ..."), not an object, a member of the wrong
  /// type, an unknown mode, an endpoint checkEndpoint refuses, or a member
  /// not known when `unknown` refuses it.
  static std::optional<HostedBackendConfig> parse(std::string_view jsonText, std::string* error = nullptr,
                                                  const HostedBackendConfig* base = nullptr,
                                                  UnknownMembers unknown = UnknownMembers::ignored);
  /// A settings file already read: its path, for messages, and its text.
  struct FileText {
    std::string path;
    std::string text;
  };
  /// The same for a file's text; every error names the file ("FILE:
  /// \"mode\": ...", "FILE:LINE:COLUMN: not JSON: ...").
  static std::optional<HostedBackendConfig> parseFile(const FileText& file, std::string* error = nullptr,
                                                      const HostedBackendConfig* base = nullptr,
                                                      UnknownMembers unknown = UnknownMembers::ignored);
  /// The same for a file read here (at most OutsideFile::MaxHostTextBytes),
  /// a file that cannot be read named too.
  static std::optional<HostedBackendConfig> parseFile(const std::string& path, std::string* error = nullptr,
                                                      const HostedBackendConfig* base = nullptr,
                                                      UnknownMembers unknown = UnknownMembers::ignored);
  /// The settings of an application: `<bundleDir>/backend.json` when it
  /// exists (else the defaults), then `override` when given, whose unknown
  /// members are refused. None with the reason when either file is broken.
  static std::optional<HostedBackendConfig> load(const std::string& bundleDir,
                                                 const std::optional<FileText>& override = std::nullopt,
                                                 std::string* error = nullptr);

  /// Whether `url` may serve as an endpoint: an absolute https URL with a
  /// host, or an http URL whose host is 127.0.0.1, localhost or ::1; no user
  /// information, query or fragment. The reason in `error` otherwise.
  static bool checkEndpoint(const std::string& url, std::string* error = nullptr);

  /// Takes the project values from the app's options: API_KEY (required),
  /// PROJECT_ID, STORAGE_BUCKET, and DATABASE_URL when no database
  /// endpoint was named (checked as an endpoint when present). False with
  /// the reason when a required value is missing or refused.
  bool completeWithOptions(const FIROptions& options, std::string* error = nullptr);

  /// Whether the settings ask for the hosted service.
  bool isHosted() const { return mode == "hosted"; }
  /// The URL of the callable function `name`, appended as it stands (the
  /// caller checks the name).
  std::string functionURL(const std::string& name) const;
};
