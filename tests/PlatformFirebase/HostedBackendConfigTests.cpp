// The hosted backend's settings: endpoints (https only, but for loopback),
// broken files, the override file over the bundle's, and the project values
// taken from the app's options.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/App/HostedBackendConfig.h"
#include "tests/TestFolder.h"

namespace HostedBackendConfigTests {

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

Ref<FIROptions> optionsWith(const std::string& entries) {
  return FIROptions::optionsWithPropertyListData(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
      "<key>PROJECT_ID</key><string>my-project</string>" +
      entries + "</dict></plist>");
}

TEST(HostedBackendConfig, EndpointsMustBeHttpsButOnLoopback) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://identitytoolkit.googleapis.com", true},
      {"https://example.com:8443/base/path", true},
      {"http://127.0.0.1:9099/identitytoolkit.googleapis.com", true},
      {"http://localhost:9000", true},
      {"http://[::1]:5001/demo/us-central1", true},
      {"http://example.com", false},
      {"http://127.0.0.1.example.com", false},
      {"http://127.0.0.2", false},
      {"http://127.0.0.1@example.com", false},
      {"https://user:pass@example.com", false},
      {"https://example.com/?key=1", false},
      {"https://example.com/#part", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {"example.com", false},
      {"https://", false},
      {"", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(HostedBackendConfig::checkEndpoint(c.url, &error), c.allowed) << c.url;
    EXPECT_EQ(error.empty(), c.allowed) << c.url << ": " << error;
  }
}

TEST(HostedBackendConfig, ParsesEndpointsAndRefusesBrokenSettings) {
  std::string error;
  auto config = HostedBackendConfig::parse(
      R"({"mode": "hosted", "comment": "ignored", "endpoints": {"database": "http://127.0.0.1:9000/",
          "identity": "http://127.0.0.1:9099/identitytoolkit.googleapis.com", "secureToken": "https://st.example.com",
          "storage": "https://storage.example.com", "functions": "http://localhost:5001/demo/europe-west1",
          "region": "europe-west1"}})",
      &error);
  ASSERT_TRUE(config) << error;
  EXPECT_TRUE(config->isHosted());
  EXPECT_EQ(config->databaseURL, "http://127.0.0.1:9000") << "the trailing / goes";
  EXPECT_EQ(config->identityURL, "http://127.0.0.1:9099/identitytoolkit.googleapis.com");
  EXPECT_EQ(config->secureTokenURL, "https://st.example.com");
  EXPECT_EQ(config->storageURL, "https://storage.example.com");
  EXPECT_EQ(config->region, "europe-west1");
  EXPECT_EQ(config->functionURL("send"), "http://localhost:5001/demo/europe-west1/send");

  auto defaults = HostedBackendConfig::parse("{}", &error);
  ASSERT_TRUE(defaults) << error;
  EXPECT_EQ(defaults->mode, std::nullopt);
  EXPECT_FALSE(defaults->isHosted());
  EXPECT_EQ(defaults->identityURL, HostedBackendConfig::DefaultIdentityURL);
  EXPECT_EQ(defaults->secureTokenURL, HostedBackendConfig::DefaultSecureTokenURL);
  EXPECT_EQ(defaults->storageURL, HostedBackendConfig::DefaultStorageURL);
  defaults->projectId = "my-project";
  EXPECT_EQ(defaults->functionURL("send"), "https://us-central1-my-project.cloudfunctions.net/send");

  struct Case {
    const char* text;
    const char* reasonHolds;
  };
  const std::vector<Case> broken = {
      {"", "not JSON"},
      {"{\"mode\": \"hosted\"", "not JSON"},
      {"[1, 2]", "JSON object"},
      {"\"hosted\"", "JSON object"},
      {R"({"mode": 1})", "\"mode\""},
      {R"({"mode": "cloud"})", "\"mode\""},
      {R"({"endpoints": ["https://example.com"]})", "\"endpoints\""},
      {R"({"endpoints": {"identity": 5}})", "endpoints.identity"},
      {R"({"endpoints": {"database": "http://db.example.com"}})", "endpoints.database"},
      {R"({"endpoints": {"storage": "not a url"}})", "endpoints.storage"},
      {R"({"endpoints": {"region": "europe west1"}})", "endpoints.region"},
      {R"({"endpoints": {"region": "x.evil.com/"}})", "endpoints.region"},
  };
  for (const auto& c : broken) {
    error.clear();
    EXPECT_FALSE(HostedBackendConfig::parse(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.reasonHolds), std::string::npos) << c.text << ": " << error;
  }
}

TEST(HostedBackendConfig, OverrideFileReplacesWhatItNames) {
  ScopedTestFolder folder{"hosted-config"};
  const fs::path bundle = folder.path / "VXApplication.bundle";
  std::string error;

  // No backend.json: the defaults, no mode.
  fs::create_directories(bundle);
  auto none = HostedBackendConfig::load(bundle.string(), std::nullopt, &error);
  ASSERT_TRUE(none) << error;
  EXPECT_FALSE(none->isHosted());

  writeText(bundle / "backend.json",
            R"({"mode": "hosted", "endpoints": {"identity": "https://id.example.com", "region": "asia-east1"}})");
  const HostedBackendConfig::FileText local{"local.json", R"({"endpoints": {"identity": "http://127.0.0.1:9099/id"}})"};
  auto merged = HostedBackendConfig::load(bundle.string(), local, &error);
  ASSERT_TRUE(merged) << error;
  EXPECT_TRUE(merged->isHosted()) << "the bundle's mode stays";
  EXPECT_EQ(merged->identityURL, "http://127.0.0.1:9099/id");
  EXPECT_EQ(merged->region, "asia-east1");

  // Each broken or missing file is named.
  EXPECT_FALSE(
      HostedBackendConfig::load(bundle.string(), HostedBackendConfig::FileText{"local.json", "{\"mode\": 1}"}, &error));
  EXPECT_NE(error.find("local.json: \"mode\""), std::string::npos) << error;
  writeText(bundle / "backend.json", R"({"mode": "hosted", "endpoints": {"identity": "http://id.example.com"}})");
  EXPECT_FALSE(HostedBackendConfig::load(bundle.string(), std::nullopt, &error));
  EXPECT_NE(error.find("backend.json"), std::string::npos) << error;
  EXPECT_NE(error.find("https"), std::string::npos) << error;
}

TEST(HostedBackendConfig, ProjectValuesComeFromTheAppsOptions) {
  HostedBackendConfig config;
  std::string error;
  EXPECT_FALSE(config.completeWithOptions(*optionsWith(""), &error));
  EXPECT_NE(error.find("API_KEY"), std::string::npos) << error;
  EXPECT_FALSE(config.completeWithOptions(
      *optionsWith("<key>API_KEY</key><string>k</string><key>DATABASE_URL</key><string>http://db.example.com</string>"),
      &error));
  EXPECT_NE(error.find("DATABASE_URL"), std::string::npos) << error;

  ASSERT_TRUE(config.completeWithOptions(
      *optionsWith("<key>API_KEY</key><string>k</string><key>STORAGE_BUCKET</key><string>b.appspot.com</string>"
                   "<key>DATABASE_URL</key><string>https://my-project.example.com/</string>"),
      &error))
      << error;
  EXPECT_EQ(config.apiKey, "k");
  EXPECT_EQ(config.projectId, "my-project");
  EXPECT_EQ(config.storageBucket, "b.appspot.com");
  EXPECT_EQ(config.databaseURL, "https://my-project.example.com");

  // A database endpoint of the settings wins over the options'.
  HostedBackendConfig local;
  local.databaseURL = "http://127.0.0.1:9000";
  ASSERT_TRUE(local.completeWithOptions(
      *optionsWith("<key>API_KEY</key><string>k</string><key>DATABASE_URL</key><string>https://x.example.com</string>"),
      &error));
  EXPECT_EQ(local.databaseURL, "http://127.0.0.1:9000");
}

}  // namespace

}  // namespace HostedBackendConfigTests
