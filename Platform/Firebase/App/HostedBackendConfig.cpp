/*
 * Reads the hosted backend's JSON settings and checks the endpoint URLs in them. load reads the
 * bundle's settings file, when it exists, then parses the host's override text on top of it with
 * unknown members refused. Each parse path goes through readSettings, which starts from a base
 * copy, so a later text changes only the members it names. completeWithOptions then takes the
 * project values from an app's options, and functionURL builds a function's address from the
 * result.
 */
#include "Platform/Firebase/App/HostedBackendConfig.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/OutsideFile.h"

namespace {

// Writes the reason only when the caller gave somewhere to put it, and always answers false so
// that callers can return it directly.
bool failConfig(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

bool isLoopbackHost(const std::string& host) { return host == "127.0.0.1" || host == "localhost" || host == "::1"; }

/// The endpoint without its trailing "/" (the services append their paths).
std::string withoutTrailingSlash(std::string url) {
  while (url.ends_with('/')) url.pop_back();
  return url;
}

/// Reads an endpoint member into `target`: a checked URL text. False with
/// the reason naming the member.
bool readEndpoint(const rapidjson::Value& endpoints, const char* key, std::string& target, std::string* error) {
  auto member = endpoints.FindMember(key);
  // A missing member is no failure and leaves `target` as it was, which keeps the base's value
  // when one was given.
  if (member == endpoints.MemberEnd()) return true;
  if (!member->value.IsString()) return failConfig(error, std::string("\"endpoints.") + key + "\" must be a text");
  const std::string url(member->value.GetString(), member->value.GetStringLength());
  std::string reason;
  if (!HostedBackendConfig::checkEndpoint(url, &reason))
    return failConfig(error, std::string("\"endpoints.") + key + "\": " + reason);
  // The URL is checked with its slashes, and only the trimmed form is stored.
  target = withoutTrailingSlash(url);
  return true;
}

/// The members the settings know, at the top and in "endpoints".
constexpr std::array<std::string_view, 2> SettingsMembers{"mode", "endpoints"};
// "region" is not a URL: readSettings checks it separately as part of a host name.
constexpr std::array<std::string_view, 6> EndpointMembers{"database", "identity",  "secureToken",
                                                          "storage",  "functions", "region"};

/// The first member of `object` not among `known`, as the reason that
/// refuses it; "" when every member is known. `path`: where the object
/// lies ("" or "endpoints.").
template <size_t N> std::string unknownMember(const rapidjson::Value& object,
                                              const std::array<std::string_view, N>& known, const std::string& path) {
  // Only the first unknown member, in the object's own order, is reported, together with every
  // known name; a member "db" under path "endpoints." gives "\"endpoints.db\": unknown member (the
  // known ones: database, identity, ...)".
  for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
    const std::string_view name(member->name.GetString(), member->name.GetStringLength());
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    std::string names;
    for (const std::string_view each : known) names += (names.empty() ? "" : ", ") + std::string(each);
    return "\"" + path + std::string(name) + "\": unknown member (the known ones: " + names + ")";
  }
  return "";
}

std::optional<std::string> readFileText(const std::string& path, std::string* error) {
  std::string why;
  std::optional<OutsideFile> file = OutsideFile::openStream(path, OutsideFile::MaxHostTextBytes, why);
  std::optional<std::string> text = file ? file->rest(why) : std::nullopt;
  // On failure the answer is none and the reason joins the path with the opener's message.
  if (!text) failConfig(error, "cannot read " + path + ": " + why);
  return text;
}

}  // namespace

bool HostedBackendConfig::checkEndpoint(const std::string& url, std::string* error) {
  auto parsed = NSURL::URLWithString(url);
  if (!parsed || !parsed->scheme()) return failConfig(error, "'" + url + "' is not an absolute URL");
  const std::string scheme = parsed->scheme()->UTF8String();
  auto host = parsed->host();
  if (!host) return failConfig(error, "'" + url + "' names no host");
  if (parsed->user() || parsed->password())
    return failConfig(error, "'" + url + "' holds user information: a base URL may not");
  if (parsed->query() || parsed->fragment())
    return failConfig(error, "'" + url + "' holds a query or fragment: a base URL may not");
  if (scheme == "https") return true;
  if (scheme == "http") {
    if (isLoopbackHost(host->UTF8String())) return true;
    return failConfig(error, "'" + url + "' must use https (http is allowed on 127.0.0.1, localhost and ::1 only)");
  }
  return failConfig(error, "'" + url + "' must use https");
}

namespace {

/// The settings of a JSON text (HostedBackendConfig::parse); `file` names
/// the text's file in every error, when there is one.
std::optional<HostedBackendConfig> readSettings(std::string_view text, const std::string& file, std::string* error,
                                                const HostedBackendConfig* base,
                                                HostedBackendConfig::UnknownMembers unknown) {
  const auto refuse = [&](const std::string& reason) -> std::optional<HostedBackendConfig> {
    failConfig(error, file.empty() ? reason : file + ": " + reason);
    return std::nullopt;
  };
  // Read as every JSON file is first, for its message and its nesting
  // limit (the document below nests on the stack).
  Ref<NSError> jsonError;
  // This first read only vets the text, and its result is dropped; its message already names the
  // file, so it is not given the refuse prefix.
  if (!NSJSONSerialization::JSONObjectWithData(text, NSJSONSerialization::ReadingFragmentsAllowed, &jsonError)) {
    failConfig(error, NSJSONSerialization::readingErrorMessage(text, *jsonError, file));
    return std::nullopt;
  }
  rapidjson::Document root;
  root.Parse(text.data(), text.size());
  if (root.HasParseError())
    return refuse(std::string("not JSON: ") + rapidjson::GetParseError_En(root.GetParseError()));
  if (!root.IsObject()) return refuse("the settings must be a JSON object");
  // Only with unknown members refused are the top level and "endpoints" checked for names outside
  // the known lists.
  const bool strict = unknown == HostedBackendConfig::UnknownMembers::refused;
  if (std::string reason = strict ? unknownMember(root, SettingsMembers, "") : ""; !reason.empty())
    return refuse(reason);
  // Starting from the base makes this text an overlay: every member it lacks keeps the base's
  // value.
  HostedBackendConfig config = base ? *base : HostedBackendConfig{};
  if (auto mode = root.FindMember("mode"); mode != root.MemberEnd()) {
    // A mode that is not a text reads as "" and is refused like any other value.
    const std::string modeText = mode->value.IsString() ? mode->value.GetString() : "";
    if (modeText != "hosted" && modeText != "embedded") return refuse("\"mode\" must be \"embedded\" or \"hosted\"");
    config.mode = modeText;
  }
  if (auto member = root.FindMember("endpoints"); member != root.MemberEnd()) {
    const rapidjson::Value& endpoints = member->value;
    if (!endpoints.IsObject()) return refuse("\"endpoints\" must be an object");
    if (std::string reason = strict ? unknownMember(endpoints, EndpointMembers, "endpoints.") : ""; !reason.empty())
      return refuse(reason);
    std::string functions, reason;
    // Parsing stops at the first bad endpoint; the partly filled config is then dropped by the
    // refusal.
    if (!readEndpoint(endpoints, "database", config.databaseURL, &reason) ||
        !readEndpoint(endpoints, "identity", config.identityURL, &reason) ||
        !readEndpoint(endpoints, "secureToken", config.secureTokenURL, &reason) ||
        !readEndpoint(endpoints, "storage", config.storageURL, &reason) ||
        !readEndpoint(endpoints, "functions", functions, &reason))
      return refuse(reason);
    // readEndpoint never stores an empty text, so an empty result means the member was absent, and
    // the base's functions URL, if any, is kept.
    if (!functions.empty()) config.functionsURL = functions;
    if (auto region = endpoints.FindMember("region"); region != endpoints.MemberEnd()) {
      // The region is part of a host name.
      const std::string regionText = region->value.IsString() ? region->value.GetString() : "";
      // 63 is the longest label allowed in a DNS host name; upper-case letters, dots and an empty
      // text are refused.
      if (regionText.empty() || regionText.size() > 63 ||
          regionText.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos)
        return refuse("\"endpoints.region\" must be a text of a-z, 0-9 and -");
      config.region = regionText;
    }
  }
  return config;
}

}  // namespace

std::optional<HostedBackendConfig> HostedBackendConfig::parse(std::string_view jsonText, std::string* error,
                                                              const HostedBackendConfig* base, UnknownMembers unknown) {
  return readSettings(jsonText, "", error, base, unknown);
}

std::optional<HostedBackendConfig> HostedBackendConfig::parseFile(const FileText& file, std::string* error,
                                                                  const HostedBackendConfig* base,
                                                                  UnknownMembers unknown) {
  return readSettings(file.text, file.path, error, base, unknown);
}

std::optional<HostedBackendConfig> HostedBackendConfig::parseFile(const std::string& path, std::string* error,
                                                                  const HostedBackendConfig* base,
                                                                  UnknownMembers unknown) {
  auto text = readFileText(path, error);
  if (!text) return std::nullopt;
  return readSettings(*text, path, error, base, unknown);
}

std::optional<HostedBackendConfig> HostedBackendConfig::load(const std::string& bundleDir,
                                                             const std::optional<FileText>& override,
                                                             std::string* error) {
  HostedBackendConfig config;
  const std::string bundled = bundleDir + "/" + BundleFileName;
  std::error_code ec;
  // With the error_code overload, a failure to check reads as absent, so the bundle file is
  // skipped instead of throwing.
  if (std::filesystem::exists(bundled, ec)) {
    auto fromBundle = parseFile(bundled, error);
    if (!fromBundle) return std::nullopt;
    config = std::move(*fromBundle);
  }
  // Without an override the result is the bundle's settings, or default ones when there is no
  // bundle file.
  if (!override) return config;
  // The override is laid over the bundle's settings and, unlike the bundle file, may name no
  // unknown member.
  return parseFile(*override, error, &config, UnknownMembers::refused);
}

bool HostedBackendConfig::completeWithOptions(const FIROptions& options, std::string* error) {
  // An empty API_KEY counts as none.
  if (!options.APIKey() || options.APIKey()->empty())
    return failConfig(error, "the app's options hold no API_KEY: the hosted service needs one");
  apiKey = *options.APIKey();
  projectId = options.projectID();
  storageBucket = options.storageBucket().value_or("");
  // A database endpoint from the settings wins over the options' DATABASE_URL, which is checked
  // like an endpoint; when it fails that check, apiKey, projectId and storageBucket have already
  // been set.
  if (databaseURL.empty() && options.databaseURL() && !options.databaseURL()->empty()) {
    std::string reason;
    if (!checkEndpoint(*options.databaseURL(), &reason)) return failConfig(error, "DATABASE_URL: " + reason);
    databaseURL = withoutTrailingSlash(*options.databaseURL());
  }
  return true;
}

std::string HostedBackendConfig::functionURL(const std::string& name) const {
  const std::string base = functionsURL ? *functionsURL : "https://" + region + "-" + projectId + ".cloudfunctions.net";
  return base + "/" + name;
}
