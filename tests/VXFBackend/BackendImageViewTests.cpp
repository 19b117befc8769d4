// Record images in image views: the image view's described method, its
// current value, which download URLs are loaded, and the fixture app
// "backend-images", whose screen binds an image view to a variable of
// record images.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "Platform/Firebase/App/FIRApp.h"
#include "Platform/Firebase/App/FIROptions.h"
#include "Platform/Firebase/Storage/StorageFolder.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/UIKit/Host/HostDump.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageView.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFBackend/Models/VXBackendImage.h"
#include "VXFBackend/Models/VXImageView+VXFBackend.h"
#include "VXFCore/Helpers/ArchiveHelper/ArchiveHelper.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/VXVariable/VXVariable.h"
#include "VXFCore/Models/VXViewController/UIFunctionsObserverViewController.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "VXFCore/Models/VXViews/VXImageView/VXImageView.h"
#include "tests/VXFCore/TestSupport.h"

namespace BackendImageViewTests {

namespace fs = std::filesystem;

namespace {

/// Keeps the error entries of the log.
class ImageErrors : public VXFLog::LogWriter {
 public:
  // Returns a copy taken under the lock, so the test reads a stable list while write() may still
  // be appending.
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 protected:
  // Keeps only Error-level messages and hands every message back unchanged, whatever its level;
  // the error, info and source location are ignored.
  std::string write(VXFLog::LogLevel level, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    std::lock_guard lock(mutex_);
    if (level == VXFLog::LogLevel::Error) lines_.push_back(message);
    return message;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Waits for the worker to go idle first and only then drains the main run loop, so anything the
// worker's jobs queued on the main loop also runs before the test checks.
void settleImages() {
  Worker::shared().waitUntilIdle();
  RunLoop::main().runUntilIdle();
}

// Makes the parent folders first, then writes a uniform gray PNG of the given size through a
// temporary stream that is closed at the end of the statement.
void writePng(const fs::path& path, CGSize size) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      << UIImage::imageWithSize(size, UIColor::colorWithWhite(0.5, 1), 1)->PNGRepresentation()->bytes();
}

// Reads the fixture's whole app.json as text; a missing file gives an empty string rather than an
// error.
std::string fixtureText(const std::string& app) {
  std::ifstream file(fs::path(VX_FIXTURES_DIR) / "apps" / app / "VXApplication.bundle" / "app.json");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The first view of the dump, depth first, with that display name.
Ref<NSDictionary> dumpedView(const Ref<NSDictionary>& view, const std::string& displayName) {
  // A null view ends the search; it also covers subviews that are not dictionaries, since cast
  // gives null for them.
  if (!view) return nullptr;
  // Checked before the subviews, so the search is depth first in pre-order and an outer view wins
  // over an inner one of the same name.
  if (id name = view->objectForKey("displayName"); name && name->description() == displayName) return view;
  if (auto subviews = cast<NSArray>(view->objectForKey("subviews")))
    for (const id& subview : *subviews)
      if (auto found = dumpedView(cast<NSDictionary>(subview), displayName)) return found;
  return nullptr;
}

/// The fixture app "backend-images" running in a window, with its data
/// and backend folders of the test's own and its storage folder made.
class BackendImagesApp : public ::testing::Test {
 protected:
  // The Firebase apps are reset and the backend directory is set before the application is read,
  // so its backend lives under this test's folder; the storage folder follows the layout
  // backend/project/storage/bucket that StorageFolderOfAnApp checks.
  BackendImagesApp() {
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory((folder.path / "Backend").string());
    application = ArchiveHelper().vxApplication(fixtureText("backend-images"));
    VXApplication::setCurrent(application);
    storage = folder.path / "Backend" / "backend-images" / "storage" / "backend-images.appspot.com";
    fs::create_directories(storage);
  }
  // Undoes the constructor and any log a test installed, so the next test starts with no apps and
  // no backend directory; the members are destroyed after this body, the folder last.
  ~BackendImagesApp() override {
    if (application->isRunning()) application->stopRunning();
    VXFLog::setLog(nullptr);
    FIRApp::resetAppsForTesting();
    FIRApp::setBackendDirectory("");
  }
  // Loading needs the window, and settling afterwards lets the screen finish any image loads
  // before the test looks.
  void run() {
    application->loadApp(window);
    window->makeKeyAndVisible();
    settleImages();
  }
  Ref<VXViewController> screen() const {
    auto controller = cast<UIFunctionsObserverViewController>(window->rootViewController());
    return controller ? controller->listenerVxViewController() : nullptr;
  }
  /// The dumped "image" of the view "Photo"; none when it shows none.
  Ref<NSDictionary> shownImage() const {
    // A fresh snapshot on each call, so it shows the state after the last settle; the cast gives
    // none when the Photo view has no image entry.
    return cast<NSDictionary>(dumpedView(cast<NSDictionary>(HostDump::snapshot(window)->objectForKey("views")), "Photo")
                                  ->objectForKey("image"));
  }
  void show(const std::string& url) {
    // The fixture binds this variable to the image view; the value carries only a download URL, so
    // the view has to load the picture, and settling waits for that.
    screen()->getVariableWithName("shown")->setValue(VXBackendImage::imageWithDownloadUrl(NSURL::URLWithString(url)));
    settleImages();
  }

  // Members are built in this order before the constructor body runs: the folder first, as
  // dataRoot and the constructor use its path.
  ScopedTestFolder folder{"backend-images"};
  ScopedDataRoot dataRoot{folder.path.string()};
  ManualMainLoop loop;
  CurrentApplication previous;
  // Collects error lines only in tests that install it with VXFLog::setLog.
  Ref<ImageErrors> errors = std::make_shared<ImageErrors>();
  Ref<VXApplication> application;
  Ref<UIWindow> window = std::make_shared<UIWindow>();
  fs::path storage;
};

}  // namespace

// The backend's setBackendImage: is described last for VXImageView, with cancelImageRequest just
// before it; the size check keeps the index size() - 2 in range.
TEST(BackendImageView, DescribedMethodsEndWithSetBackendImage) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXImageView::staticClass());
  ASSERT_GE(methods.size(), 2u);
  EXPECT_EQ(methods[methods.size() - 2]->selector(), "cancelImageRequest");
  const Ref<VXMethod>& last = methods.back();
  EXPECT_EQ(last->objectClass(), VXImageView::staticClass());
  EXPECT_EQ(last->selector(), "setBackendImage:");
  EXPECT_FALSE(last->targetPropertyKey());
  EXPECT_FALSE(last->customDisplaySelector());
  EXPECT_FALSE(last->returnMethodArgument());
  ASSERT_EQ(last->methodArgumentsArray().size(), 1u);
  const Ref<VXMethodArgument>& argument = last->methodArgumentsArray()[0];
  EXPECT_EQ(argument->argumentClass(), VXBackendImage::staticClass());
  EXPECT_TRUE(argument->canBeNil());
  EXPECT_EQ(argument->name(), "Set Server Image");
  EXPECT_EQ(last->methodUniqueIdentifier(), "VXImageView|setBackendImage:");
  // Found by its identifier, as a user function calls it.
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("VXImageView|setBackendImage:")->selector(), "setBackendImage:");
}

TEST(BackendImageView, CurrentValueIsThePictureShown) {
  auto imageView = std::make_shared<VXImageView>();
  imageView->initWithFrame(CGRectMake(0, 0, 10, 10));
  // The current value is asked through the protocol's selectors by name, as the callers of that
  // protocol do.
  ASSERT_TRUE(imageView->conformsToProtocol(objc::protocol("VXViewGetValueProtocol")));
  ObjCClass* image = UIImage::staticClass();
  ObjCClass* text = NSString::staticClass();
  EXPECT_TRUE(objc::send<bool>(imageView, "isSupportingGetCurrentValueForClass:", image));
  EXPECT_FALSE(objc::send<bool>(imageView, "isSupportingGetCurrentValueForClass:", text));
  EXPECT_FALSE(objc::send<id>(imageView, "getCurrentValueForClass:", image));  // nothing shown

  auto picture = UIImage::imageWithSize({3, 2}, UIColor::colorWithWhite(0, 1), 1);
  imageView->imageView()->setImage(picture);
  // The same object set on the inner image view comes back, and only for the UIImage class.
  EXPECT_EQ(objc::send<id>(imageView, "getCurrentValueForClass:", image), picture);
  EXPECT_FALSE(objc::send<id>(imageView, "getCurrentValueForClass:", text));

  // A value that is not uploaded, or none, leaves the picture.
  objc::send<void>(imageView, "setBackendImage:",
                   VXBackendImage::imageWithImage(UIImage::imageWithSize({1, 1}, UIColor::colorWithWhite(1, 1), 1)));
  objc::send<void>(imageView, "setBackendImage:", id());
  EXPECT_EQ(imageView->imageView()->image(), picture);
}

// A storage folder is given only for a lowercase project id and a bucket that is a single path
// part; each refused case expects none rather than an error.
TEST(BackendImageView, StorageFolderOfAnApp) {
  ScopedTestFolder folder("backend-storage-folder");
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory(folder.path.string());
  const struct {
    const char* project;
    const char* bucket;  // none: no bucket
    std::optional<std::string> folder;
  } cases[] = {
      {"photos", "photos.appspot.com", (folder.path / "photos" / "storage" / "photos.appspot.com").string()},
      {"photos", nullptr, std::nullopt},
      {"photos", "..", std::nullopt},
      {"photos", "a/b", std::nullopt},
      {"Photos", "photos.appspot.com", std::nullopt},  // not a project id
  };
  int made = 0;
  for (const auto& c : cases) {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>PROJECT_ID</key>"
        "<string>" +
        std::string(c.project) + "</string>";
    // The bucket key is left out entirely for the case without a bucket.
    if (c.bucket) plist += "<key>STORAGE_BUCKET</key><string>" + std::string(c.bucket) + "</string>";
    plist += "</dict></plist>";
    const std::string name = "storage-" + std::to_string(made++);
    FIRApp::configureWithNameOptions(name, FIROptions::optionsWithPropertyListData(plist));
    Ref<FIRApp> app = FIRApp::appNamed(name);
    ASSERT_TRUE(app) << c.project;
    auto found = StorageFolder::folderOfApp(*app);
    // Compared as optional strings, so an expected none fails on any found folder, and the message
    // names the failing case.
    EXPECT_EQ(found ? std::optional<std::string>(found->string()) : std::nullopt, c.folder)
        << c.project << " " << (c.bucket ? c.bucket : "(none)");
  }
  // This is not a fixture test, so it clears the apps and the backend directory it set up itself.
  FIRApp::resetAppsForTesting();
  FIRApp::setBackendDirectory("");
}

TEST_F(BackendImagesApp, OnlyHttpsAndFilesOfTheBackendStorageAreLoaded) {
  // One picture inside the storage folder, one outside it, and a link inside the folder that
  // points outside.
  const fs::path inside = storage / "BackendImage" / "a.png";
  writePng(inside, {4, 3});
  const fs::path outside = folder.path / "elsewhere.png";
  writePng(outside, {4, 3});
  // The link's path is under storage by name only; its case expects a refusal, so the check has to
  // follow the link.
  fs::create_symlink(outside, storage / "link.png");
  // refusal is text the reason must contain, and none means the URL must load; the scheme is
  // matched without case, and a file URL that names a host is refused even when its path is
  // inside.
  const struct {
    std::string url;
    const char* refusal;  // none: loaded
  } cases[] = {
      {"https://example.com/BackendImage/a.png", nullptr},
      {"HTTPS://example.com/BackendImage/a.png", nullptr},
      {NSURL::fileURLWithPath(inside.string())->absoluteString(), nullptr},
      {"http://example.com/BackendImage/a.png", "a http URL of example.com is neither https nor a file"},
      {"ftp://example.com/a.png", "a ftp URL of example.com is neither https nor a file"},
      {NSURL::fileURLWithPath(outside.string())->absoluteString(), "is outside this backend's storage folder"},
      {NSURL::fileURLWithPath((storage / ".." / ".." / "elsewhere.png").string())->absoluteString(),
       "is outside this backend's storage folder"},
      {NSURL::fileURLWithPath((storage / "link.png").string())->absoluteString(),
       "is outside this backend's storage folder"},
      {"file://example.com" + inside.string(), "the file URL names the host example.com"},
  };
  for (const auto& c : cases) {
    std::optional<std::string> refusal = VXImageViewVXFBackend::refusalOfDownloadUrl(*NSURL::URLWithString(c.url));
    // Whether a reason is present must match the case; the message prints the reason, or loaded.
    EXPECT_EQ(refusal.has_value(), c.refusal != nullptr) << c.url << ": " << refusal.value_or("loaded");
    if (refusal && c.refusal) { EXPECT_NE(refusal->find(c.refusal), std::string::npos) << c.url << ": " << *refusal; }
  }
}

TEST_F(BackendImagesApp, BoundImageViewShowsARecordImageFromTheStorage) {
  // Written before run so the file exists when the URL is set; the space in its name is
  // percent-encoded in the file URL.
  writePng(storage / "BackendImage" / "photo 1.png", {6, 4});
  run();
  ASSERT_TRUE(screen());
  EXPECT_FALSE(shownImage());

  show(NSURL::fileURLWithPath((storage / "BackendImage" / "photo 1.png").string())->absoluteString());
  Ref<NSDictionary> image = shownImage();
  ASSERT_TRUE(image);
  auto size = cast<NSArray>(image->objectForKey("size"));
  ASSERT_TRUE(size);
  // The dumped size entries are compared as text, matching the 6 by 4 picture written above.
  EXPECT_EQ(size->objectAtIndex(0)->description(), "6");
  EXPECT_EQ(size->objectAtIndex(1)->description(), "4");
}

TEST_F(BackendImagesApp, AnHttpRecordImageIsNotLoadedAndTheLogSaysWhy) {
  // Installed before run, so errors logged while loading count too, and the one expected line has
  // to be the only error.
  VXFLog::setLog(errors);
  run();
  show("http://127.0.0.1:9/BackendImage/a.png");
  EXPECT_FALSE(shownImage());
  std::vector<std::string> lines = errors->lines();
  // The reason names only the host, without the port of the URL.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "VXImageView - setBackendImage - record image not loaded: a http URL of 127.0.0.1 is neither https nor a "
            "file of this backend's storage");
}

}  // namespace BackendImageViewTests
