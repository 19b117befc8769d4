#include "Platform/Firebase/App/HostedBackendConfig.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Foundation/NSURL.h"

namespace {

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

/// Reads an endpoint member into `target`: a checked URL text.
bool readEndpoint(const rapidjson::Value& endpoints, const char* key, std::string& target, std::string* error) {
  auto member = endpoints.FindMember(key);
  if (member == endpoints.MemberEnd()) return true;
  if (!member->value.IsString()) return failConfig(error, std::string("\"endpoints.") + key + "\" must be a text");
  const std::string url(member->value.GetString(), member->value.GetStringLength());
  std::string reason;
  if (!HostedBackendConfig::checkEndpoint(url, &reason))
    return failConfig(error, std::string("\"endpoints.") + key + "\": " + reason);
  target = withoutTrailingSlash(url);
  return true;
}

std::optional<std::string> readFileText(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    failConfig(error, "cannot read " + path + ": " + std::strerror(errno));
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

std::optional<HostedBackendConfig> HostedBackendConfig::parse(std::string_view jsonText, std::string* error,
                                                              const HostedBackendConfig* base) {
  rapidjson::Document root;
  root.Parse(jsonText.data(), jsonText.size());
  if (root.HasParseError()) {
    failConfig(error, std::string("not JSON: ") + rapidjson::GetParseError_En(root.GetParseError()) + " (at byte " +
                          std::to_string(root.GetErrorOffset()) + ")");
    return std::nullopt;
  }
  if (!root.IsObject()) {
    failConfig(error, "the settings must be a JSON object");
    return std::nullopt;
  }
  HostedBackendConfig config = base ? *base : HostedBackendConfig{};
  if (auto mode = root.FindMember("mode"); mode != root.MemberEnd()) {
    const std::string text = mode->value.IsString() ? mode->value.GetString() : "";
    if (text != "hosted" && text != "embedded") {
      failConfig(error, "\"mode\" must be \"embedded\" or \"hosted\"");
      return std::nullopt;
    }
    config.mode = text;
  }
  if (auto member = root.FindMember("endpoints"); member != root.MemberEnd()) {
    const rapidjson::Value& endpoints = member->value;
    if (!endpoints.IsObject()) {
      failConfig(error, "\"endpoints\" must be an object");
      return std::nullopt;
    }
    std::string functions;
    if (!readEndpoint(endpoints, "database", config.databaseURL, error) ||
        !readEndpoint(endpoints, "identity", config.identityURL, error) ||
        !readEndpoint(endpoints, "secureToken", config.secureTokenURL, error) ||
        !readEndpoint(endpoints, "storage", config.storageURL, error) ||
        !readEndpoint(endpoints, "functions", functions, error))
      return std::nullopt;
    if (!functions.empty()) config.functionsURL = functions;
    if (auto region = endpoints.FindMember("region"); region != endpoints.MemberEnd()) {
      // The region is part of a host name.
      const std::string text = region->value.IsString() ? region->value.GetString() : "";
      if (text.empty() || text.size() > 63 ||
          text.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") != std::string::npos) {
        failConfig(error, "\"endpoints.region\" must be a text of a-z, 0-9 and -");
        return std::nullopt;
      }
      config.region = text;
    }
  }
  return config;
}

std::optional<HostedBackendConfig> HostedBackendConfig::parseFile(const std::string& path, std::string* error,
                                                                  const HostedBackendConfig* base) {
  auto text = readFileText(path, error);
  if (!text) return std::nullopt;
  std::string reason;
  auto config = parse(*text, &reason, base);
  if (!config) failConfig(error, path + ": " + reason);
  return config;
}

std::optional<HostedBackendConfig> HostedBackendConfig::load(const std::string& bundleDir,
                                                             const std::string& overrideFile, std::string* error) {
  HostedBackendConfig config;
  const std::string bundled = bundleDir + "/" + BundleFileName;
  std::error_code ec;
  if (std::filesystem::exists(bundled, ec)) {
    auto fromBundle = parseFile(bundled, error);
    if (!fromBundle) return std::nullopt;
    config = std::move(*fromBundle);
  }
  if (overrideFile.empty()) return config;
  return parseFile(overrideFile, error, &config);
}

bool HostedBackendConfig::completeWithOptions(const FIROptions& options, std::string* error) {
  if (!options.APIKey() || options.APIKey()->empty())
    return failConfig(error, "the app's options hold no API_KEY: the hosted service needs one");
  apiKey = *options.APIKey();
  projectId = options.projectID();
  storageBucket = options.storageBucket().value_or("");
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
