/*
 * Tests how VXFCore lays out an application's folder, and how its image assets, protocols, custom
 * fonts and tags behave. Most tests use ApplicationFolderTest, which gives each test its own
 * temporary folder holding a "main" bundle and a "data" root, a log that records every entry, and
 * no current application. Tests build applications from a one-key JSON object and then check files
 * under data/Documents/<uniqueId>, log entries, and values read back through the C++ API or
 * through objc::send. Some features read only through the current application, so those tests
 * first call makeCurrentApplication.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include "tests/VXFCore/TestSupport.h"

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/NSBundle.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/NSUserDefaults.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/FontRegistry.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ApplicationFolder/ApplicationsManagerPath.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedMergedVXObjectsIndexer.h"
#include "VXFCore/Models/ArchivedIndexers/ArchivedVXTagsIndexer.h"
#include "VXFCore/Models/CustomFonts/CustomFontsHelper.h"
#include "VXFCore/Models/ImageAssets/VXImageAsset.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Tags/VXTag.h"
#include "VXFCore/Models/Tags/VXTagsManager.h"
#include "VXFCore/Models/VXApplication/VXAppDelegate.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXObject/VXObjectPlaceholder.h"
#include "VXFCore/Models/VXProtocol/VXProtocol.h"
#include "logging/Log.h"
#include "tests/VXFCore/UniqueIdForm.h"

namespace AssetsFontsTagsTests {

namespace fs = std::filesystem;

namespace {

// The unique id of every application the fixture makes by default; applicationFolder() expects a
// folder with exactly this name.
constexpr const char* kAppId = "VXApplication_00000000000000000000000000000A11";
// The custom-font tests copy real TrueType files from here, so those tests need the DejaVu fonts
// installed on the machine that runs them.
const fs::path kInstalledFonts = "/usr/share/fonts/truetype/dejavu";

// Parses text and casts the result to a dictionary. For input that is not a JSON object it records
// a non-fatal gtest failure and returns the empty cast result, so the test goes on with a null
// dictionary.
Ref<NSDictionary> json(std::string_view text) {
  auto dictionary = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  if (!dictionary) ADD_FAILURE() << "not a JSON object: " << text;
  return dictionary;
}

// Creates the missing parent folders first, so a test can write into an application folder that
// does not exist yet; an existing file is truncated.
void writeFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Reads the whole file byte for byte; a file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Encodes a square, single-colour image at scale 1, so `pixels` is both its point size and its
// pixel size in the PNG.
std::string pngOfSize(int pixels) {
  auto image = UIImage::imageWithSize({static_cast<CGFloat>(pixels), static_cast<CGFloat>(pixels)},
                                      UIColor::colorWithRed(0.2, 0.4, 0.6, 1), 1);
  return image->PNGRepresentation()->bytes();
}

// Keeps every log entry.
class RecordingLog : public VXFLog::LogWriter {
 public:
  // True when any recorded entry has exactly this level and contains `text` anywhere in its
  // message.
  bool has(VXFLog::LogLevel level, std::string_view text) const {
    for (const auto& [entryLevel, message] : entries)
      if (entryLevel == level && message.find(text) != std::string::npos) return true;
    return false;
  }
  // Pairs of level and message, in the order they were written; tests clear it to check only what
  // a later step logs.
  std::vector<std::pair<VXFLog::LogLevel, std::string>> entries;

 protected:
  // Records the level and message and drops the error, user info and source location; the message
  // is returned unchanged.
  std::string write(VXFLog::LogLevel level, std::string message, const Ref<NSError>&, const Ref<NSDictionary>&,
                    const std::source_location&) override {
    entries.emplace_back(level, message);
    return message;
  }
};

// A data root, a main bundle and a log of their own, and no current
// application or image override around each test.
class ApplicationFolderTest : public ::testing::Test {
 protected:
  // Only "main" is created here; the data root stays empty until the code under test makes
  // Documents.
  void SetUp() override { fs::create_directories(root / "main"); }
  // The override table is static, so a table left set by one test would replace image reads in the
  // tests that follow it.
  void TearDown() override { VXImageAsset::setOverridenGetUIImages(nullptr); }

  fs::path documents() const { return root / "data" / "Documents"; }
  fs::path applicationFolder() const { return documents() / kAppId; }
  // The id is pasted into JSON text unescaped, so callers pass ids that need no JSON escaping.
  static Ref<VXApplication> makeApplication(const std::string& uniqueId = kAppId) {
    return VXApplication::applicationWithJSONDictionary(json(R"({"uniqueId":")" + uniqueId + "\"}"));
  }
  // Image reads go through the current application's folder; noApplication_ clears this again
  // after the test.
  static Ref<VXApplication> makeCurrentApplication() {
    auto application = makeApplication();
    VXApplication::setCurrent(application);
    return application;
  }
  static NSFileManager& files() { return *NSFileManager::defaultManager(); }

  // Members are built in declaration order: root reads folder_.path, and the bundle and data-root
  // scopes read root, so folder_ must stay first.
  ScopedTestFolder folder_{"appfolder"};
  const fs::path root = folder_.path;
  ScopedMainBundle mainBundle_{(root / "main").string()};
  ScopedDataRoot dataRoot_{(root / "data").string()};
  // Handed to scopedLog_ below; tests read its entries to check what the code under test logged.
  std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
  ScopedLog scopedLog_{log};
  CurrentApplication noApplication_;
};

// Application folder.

using ApplicationFolder = ApplicationFolderTest;

// With no VXApplication.bundle in the main bundle, the application path is Documents/<uniqueId>,
// assets go in VXImageAssets under it, and an asset file is <assetId>.png.
TEST_F(ApplicationFolder, WithoutTheBundleTheUniqueIdNamesAFolderInDocuments) {
  auto application = makeApplication();
  EXPECT_EQ(ApplicationsManagerPath::filePath(*ApplicationsManagerPath::pathForApplication(*application, files())),
            applicationFolder().string());
  EXPECT_EQ(ApplicationsManagerPath::filePath(*ApplicationsManagerPath::imageAssetFolderURL(*application, files())),
            (applicationFolder() / "VXImageAssets").string());
  EXPECT_EQ(ApplicationsManagerPath::pathForImageAssetUniqueId("VXImageAsset_A", *application, files()),
            (applicationFolder() / "VXImageAssets" / "VXImageAsset_A.png").string());
  EXPECT_TRUE(fs::is_directory(documents()));
  EXPECT_FALSE(fs::exists(applicationFolder()));  // nothing but the documents folder is made
}

// Once the bundle exists, two applications with different unique ids both resolve to the same
// bundle folder.
TEST_F(ApplicationFolder, TheBundleIsTheFolderOfEveryApplication) {
  const fs::path bundle = root / "main" / "VXApplication.bundle";
  fs::create_directories(bundle);
  for (const char* uniqueId : {kAppId, "VXApplication_00000000000000000000000000000B22"}) {
    auto application = makeApplication(uniqueId);
    EXPECT_EQ(ApplicationsManagerPath::filePath(*ApplicationsManagerPath::pathForApplication(*application, files())),
              bundle.string());
  }
}

// Each name would escape or corrupt the folder: empty, dot, dot-dot, a climb, a separator, an
// absolute path, or an embedded NUL. Every one is refused with BrokenInvariant, both as an
// application id and as an image asset id.
TEST_F(ApplicationFolder, NamesThatWouldLeaveTheFolderAreRefused) {
  // The length-3 constructor keeps the NUL byte, which a plain C string literal would end at.
  for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                                  std::string("a/b"), std::string("/etc"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(name);
    // The id is stored directly on a bare application, so the bad name reaches pathForApplication
    // without going through JSON reading.
    auto application = std::make_shared<VXApplication>();
    application->setStoredUniqueId(name);
    EXPECT_THROW(ApplicationsManagerPath::pathForApplication(*application, files()), BrokenInvariant);
    EXPECT_THROW(ApplicationsManagerPath::pathForImageAssetUniqueId(name, *makeApplication(), files()),
                 BrokenInvariant);
  }
  // A check by whole path component: dots inside a longer name pass, because only "." and ".." as
  // entire components are refused.
  EXPECT_TRUE(ApplicationsManagerPath::isSafePathComponent("VXApplication_1..2"));
  // The refused calls created nothing beside Documents in the data root.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "data"), fs::directory_iterator()), 1);  // Documents only
}

// Image assets.

using ImageAssets = ApplicationFolderTest;

// The source is archived as a plain integer (camera is 2). An archived -1 reads as unknown and is
// written back as -1. The values 0 and 6, a string, a boolean or a missing source each throw while
// reading, and so does a bare init with no name or source.
TEST_F(ImageAssets, ArchiveFormKeepsTheSourceAndRefusesOtherValues) {
  auto asset = VXImageAsset::assetWithName("Photo", VXImageAsset::Source::camera);
  auto written = asset->jsonDictionary();
  EXPECT_TRUE(isUniqueIdOf(asset->uniqueId(), "VXImageAsset")) << asset->uniqueId();
  EXPECT_EQ(written->objectForKey("class")->description(), "VXImageAsset");
  EXPECT_EQ(written->objectForKey("uniqueId")->description(), asset->uniqueId());
  EXPECT_EQ(written->objectForKey("displayName")->description(), "Photo");
  auto source = cast<NSNumber>(written->objectForKey("source"));
  ASSERT_TRUE(source);
  // A boolean NSNumber would also answer integerValue, so this checks that the value is stored as
  // a number.
  EXPECT_FALSE(source->isBoolean());
  EXPECT_EQ(source->integerValue(), 2);

  auto unknown = std::make_shared<VXImageAsset>();
  unknown->initWithJSONDictionary(json(R"({"uniqueId":"VXImageAsset_1","displayName":"Old","source":-1})"));
  EXPECT_EQ(unknown->source(), VXImageAsset::Source::unknown);
  EXPECT_EQ(cast<NSNumber>(unknown->jsonDictionary()->objectForKey("source"))->integerValue(), -1);

  // Each fragment is spliced after the uniqueId to make one complete object, for example
  // {"uniqueId":"VXImageAsset_1","source":6}.
  for (const char* bad : {R"("source":0)", R"("source":6)", R"("source":"2")", R"("source":true)", R"("other":1)"}) {
    auto invalid = std::make_shared<VXImageAsset>();
    EXPECT_THROW(invalid->initWithJSONDictionary(json(std::string(R"({"uniqueId":"VXImageAsset_1",)") + bad + "}")),
                 BrokenInvariant)
        << bad;
  }
  EXPECT_THROW(std::make_shared<VXImageAsset>()->init(), BrokenInvariant);
}

// Through the runtime the source is a raw NSInteger: 4 reads as web and -1 as unknown. The values
// 0, 6 and -2 stop the call with kFoundNilWhileUnwrapping.
TEST_F(ImageAssets, SourceCrossesTheRuntimeAsItsCheckedRawValue) {
  auto asset = std::make_shared<VXImageAsset>();
  EXPECT_EQ(objc::send<Ref<VXImageAsset>>(asset, "initWithName:source:", std::string("Photo"), NSInteger{4}), asset);
  EXPECT_EQ(asset->source(), VXImageAsset::Source::web);
  EXPECT_EQ(objc::send<NSInteger>(asset, "source"), 4);
  objc::send<void>(asset, "setSource:", NSInteger{-1});
  EXPECT_EQ(asset->source(), VXImageAsset::Source::unknown);
  // A value that names no source stops the call; the asset keeps its source.
  for (NSInteger bad : {NSInteger{0}, NSInteger{6}, NSInteger{-2}})
    EXPECT_EQ(brokenInvariantMessage([&] { objc::send<void>(asset, "setSource:", bad); }), kFoundNilWhileUnwrapping)
        << bad;
  EXPECT_EQ(asset->source(), VXImageAsset::Source::unknown);
}

// The image is read lazily from VXImageAssets/<uniqueId>.png of the current application. A missing
// file gives nil and a warning naming the asset; a good file is decoded at scale 3 and then kept
// in the asset.
TEST_F(ImageAssets, ImageIsReadOnceFromItsFileAtScaleThree) {
  makeCurrentApplication();
  auto asset = VXImageAsset::assetWithName("Photo", VXImageAsset::Source::file);
  // Built here independently of the library, to check where the asset reads from.
  const fs::path file = applicationFolder() / "VXImageAssets" / (asset->uniqueId() + ".png");

  EXPECT_EQ(asset->image(), nullptr);  // no file yet
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Warning, asset->uniqueId()));

  writeFile(file, pngOfSize(300));
  auto image = asset->image();
  ASSERT_TRUE(image);
  // The 300-pixel PNG at scale 3 gives 300 / 3 = 100 points on each side.
  EXPECT_EQ(image->size(), (CGSize{100, 100}));
  EXPECT_EQ(image->scale(), 3.0);
  fs::remove(file);
  EXPECT_EQ(asset->image(), image);  // kept in the asset

  writeFile(file, "not an image");
  // A JSON round trip keeps the unique id, so the copy reads the same file, now holding garbage,
  // and logs that it is not an image.
  auto copy = std::make_shared<VXImageAsset>();
  copy->initWithJSONDictionary(asset->jsonDictionary());
  EXPECT_EQ(copy->image(), nullptr);  // a new asset object reads the file again
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Warning, "is not an image"));
}

// An image set with setImage is returned with no application current, and nothing is logged, so no
// read was attempted. While an override table is set, listed assets get the table's image and
// unlisted assets get nil even though their files exist.
TEST_F(ImageAssets, SetImageAndTheOverrideTableReplaceTheFiles) {
  auto set = VXImageAsset::assetWithName("Set", VXImageAsset::Source::generated);
  auto image = UIImage::imageWithSize({2, 2}, UIColor::colorWithWhite(1, 1));
  set->setImage(image);
  EXPECT_EQ(set->image(), image);  // no application is current: no file could be read
  EXPECT_TRUE(log->entries.empty());

  makeCurrentApplication();
  auto listed = VXImageAsset::assetWithName("Listed", VXImageAsset::Source::web);
  auto unlisted = VXImageAsset::assetWithName("Unlisted", VXImageAsset::Source::web);
  for (const auto& asset : {listed, unlisted})
    writeFile(applicationFolder() / "VXImageAssets" / (asset->uniqueId() + ".png"), pngOfSize(3));
  auto replacement = UIImage::imageWithSize({5, 5}, UIColor::colorWithWhite(0, 1));
  // The table's keys are asset unique ids as NSString and its values are the images returned;
  // TearDown clears it.
  VXImageAsset::setOverridenGetUIImages(std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String(listed->uniqueId()), replacement}}));
  EXPECT_EQ(listed->image(), replacement);
  EXPECT_EQ(unlisted->image(), nullptr);  // its file is not read while the table is set
}

// The only method the asset describes to the runtime is "VXImageAsset|image": it takes no
// arguments and returns a UIImage that cannot be nil. The same getter also answers through
// objc::send.
TEST_F(ImageAssets, OnlyTheImageIsADescribedMethod) {
  auto methods = AvailableMethodsProtocol::availableMethods(VXImageAsset::staticClass());
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_EQ(methods[0]->methodUniqueIdentifier(), "VXImageAsset|image");
  EXPECT_TRUE(methods[0]->methodArgumentsArray().empty());
  const auto& result = methods[0]->returnMethodArgument();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->argumentClass(), UIImage::staticClass());
  EXPECT_FALSE(result->canBeNil());

  auto asset = VXImageAsset::assetWithName("Icon", VXImageAsset::Source::camera);
  auto image = UIImage::imageWithSize({1, 1}, UIColor::colorWithWhite(0, 1));
  asset->setImage(image);
  EXPECT_EQ(objc::send<Ref<UIImage>>(asset, "image"), image);
}

// Protocols.

/// A signature of VXModel taking one boolean named `argument`.
Ref<VXFunctionInterface> signature(const char* name, const char* argument = "flag") {
  // Each call makes a new interface with its own unique id; the argument name varies, but the
  // protocol tests treat signatures that differ only in argument names as equal.
  return VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), name,
                                                 {{VXMethodArgument::notNullBool(argument)}});
}

// Compares with isEqual rather than by pointer, so it counts interfaces equal to `interface`, not
// only that object.
size_t count(const VXProtocol::FunctionInterfaces& interfaces, const Ref<VXFunctionInterface>& interface) {
  return std::count_if(interfaces.begin(), interfaces.end(),
                       [&](const auto& element) { return element->isEqual(interface); });
}

// a(x) and a(y) are equal signatures, so the required set keeps 2 of the 3 entries. The same
// signature may also sit in the optional set, and writing and reading back keeps both sets.
TEST(VXProtocol, ReadingKeepsEachSignatureOncePerSetAndWritesThemBack) {
  auto b = VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "b");
  auto form = NSMutableDictionary::dictionary();
  form->setObject(NSString::stringWithUTF8String("VXProtocol_1"), "uniqueId");
  form->setObject(NSString::stringWithUTF8String("Tappable"), "displayName");
  form->setObject(
      NSArray::arrayWithObjects(std::vector<id>{signature("a", "x")->jsonDictionary(),
                                                signature("a", "y")->jsonDictionary(), b->jsonDictionary()}),
      "requiredFunctionInterfacesSet");
  form->setObject(NSArray::arrayWithObjects(std::vector<id>{signature("a")->jsonDictionary()}),
                  "optionalFunctionInterfacesSet");
  auto protocol = std::make_shared<VXProtocol>();
  protocol->initWithJSONDictionary(form);
  EXPECT_EQ(protocol->requiredFunctionInterfacesSet().size(), 2u);
  EXPECT_EQ(count(protocol->requiredFunctionInterfacesSet(), signature("a")), 1u);
  EXPECT_EQ(count(protocol->optionalFunctionInterfacesSet(), signature("a")), 1u);  // in both sets

  auto again = std::make_shared<VXProtocol>();
  again->initWithJSONDictionary(protocol->jsonDictionary());
  EXPECT_EQ(again->uniqueId(), "VXProtocol_1");
  EXPECT_EQ(again->requiredFunctionInterfacesSet().size(), 2u);
  EXPECT_EQ(count(again->requiredFunctionInterfacesSet(), b), 1u);
  EXPECT_EQ(again->optionalFunctionInterfacesSet().size(), 1u);

  // Collects only error-level messages, so the malformed cases below can be counted.
  auto log = std::make_shared<ErrorLog>();
  ScopedLog scope(log);
  // "x" and {"a":1} are not lists and read as an empty set without logging. Each of the three
  // lists holding a bad entry logs one error and leaves the whole set empty, so errors[1] is the
  // NoSuchClass case.
  for (const char* malformed :
       {R"("x")", R"([1, {"functionName":"a"}])", R"({"a":1})", R"([{"objectClass":"NoSuchClass","functionName":"a"}])",
        R"([{"objectClass":"VXModel"}])"}) {
    auto read = std::make_shared<VXProtocol>();
    read->initWithJSONDictionary(
        json(std::string(R"({"uniqueId":"VXProtocol_2","requiredFunctionInterfacesSet":)") + malformed + "}"));
    EXPECT_TRUE(read->requiredFunctionInterfacesSet().empty()) << malformed;
  }
  ASSERT_EQ(log->errors.size(), 3u);  // a value that is not a list reads as none silently
  EXPECT_EQ(log->errors[1],
            "The protocol VXProtocol_2 reads with no requiredFunctionInterfacesSet: VXFunctionInterface objectClass "
            "NoSuchClass not found");
}

// Equality ignores unique ids and argument names. Adding an equal signature keeps the one already
// present, and marking a signature required moves it out of the optional set. A null interface
// throws, whether set or removed.
TEST(VXProtocol, SignaturesAreComparedAsSignaturesAndMoveBetweenTheSets) {
  auto protocol = VXProtocol::emptyProtocol();
  // Equal signatures: other unique ids and argument names.
  auto first = signature("a", "on");
  auto twin = signature("a", "enabled");
  ASSERT_NE(first->uniqueId(), twin->uniqueId());
  protocol->setFunctionInterface(first, false);
  protocol->setFunctionInterface(twin, false);
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().size(), 1u);
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().front(), first);  // the one already there stays

  protocol->setFunctionInterface(twin, true);  // moves, leaving no twin behind
  EXPECT_EQ(count(protocol->requiredFunctionInterfacesSet(), first), 1u);
  EXPECT_TRUE(protocol->optionalFunctionInterfacesSet().empty());
  objc::send<void>(protocol, "setFunctionInterface:asRequired:", first, false);
  EXPECT_TRUE(protocol->requiredFunctionInterfacesSet().empty());
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().size(), 1u);
  // This is equal to `first`, so nothing is added; the no-argument "a" has other arguments, so it
  // is a second signature.
  protocol->setFunctionInterface(signature("a", "x"), false);
  protocol->setFunctionInterface(VXFunctionInterface::interfaceWithClass(VXModel::staticClass(), "a"), false);
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().size(), 2u);  // other arguments: another signature

  protocol->remove(signature("unknown"));
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().size(), 2u);
  // `twin` is not itself in the set, but it equals `first`, so `first` is removed.
  protocol->remove(twin);
  EXPECT_EQ(protocol->optionalFunctionInterfacesSet().size(), 1u);
  EXPECT_THROW(protocol->setFunctionInterface(nullptr, true), BrokenInvariant);
  EXPECT_THROW(objc::send<void>(protocol, "removeFunctionInterface:", Ref<VXFunctionInterface>()), BrokenInvariant);
}

// Two protocols with different unique ids are equal, with equal hashes, when their display names
// match. A tag with the same display name is not equal to a protocol.
TEST(VXProtocol, EqualityIsByDisplayNameAmongProtocolsOnly) {
  auto first = VXProtocol::emptyProtocol();
  auto second = VXProtocol::emptyProtocol();
  first->setDisplayName("Shared");
  second->setDisplayName("Shared");
  ASSERT_NE(first->uniqueId(), second->uniqueId());
  EXPECT_TRUE(first->isEqual(second));
  EXPECT_EQ(first->hash(), second->hash());
  second->setDisplayName("Other");
  EXPECT_FALSE(first->isEqual(second));
  EXPECT_FALSE(first->isEqual(VXTag::tagWithDisplayName("Shared")));
}

// Custom fonts.

using CustomFonts = ApplicationFolderTest;

// Without a CustomFonts folder, loading registers nothing and allFontURLs is nullopt rather than
// an empty list, yet the finishing debug line is still logged. localUrlForFont still points into
// the folder that does not exist.
TEST_F(CustomFonts, NoFontsFolderRegistersNothing) {
  auto application = makeApplication();
  auto& helper = *application->customFontsHelper();
  helper.loadFonts();
  EXPECT_TRUE(helper.installedFontFamilies().empty());
  EXPECT_FALSE(helper.allFontURLs().has_value());
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Debug, std::string("Load fonts finished - ") + kAppId));
  EXPECT_EQ(ApplicationsManagerPath::filePath(*helper.localUrlForFont("Any.ttf")),
            (applicationFolder() / "CustomFonts" / "Any.ttf").string());
}

// The folder holds two DejaVu Sans fonts, a font under a hidden dot name and a text file named
// .ttf. Only the two Sans fonts are registered and recorded. The hidden file is skipped without
// any log, and the fake font logs an error.
TEST_F(CustomFonts, FolderFontsAreRegisteredRecordedAndUnregistered) {
  const fs::path folder = applicationFolder() / "CustomFonts";
  fs::create_directories(folder);
  fs::copy_file(kInstalledFonts / "DejaVuSans.ttf", folder / "DejaVuSans.ttf");
  fs::copy_file(kInstalledFonts / "DejaVuSans-Bold.ttf", folder / "DejaVuSans-Bold.ttf");
  fs::copy_file(kInstalledFonts / "DejaVuSerif.ttf", folder / ".Hidden.ttf");
  writeFile(folder / "Notes.ttf", "not a font");
  auto application = makeApplication();
  auto& helper = *application->customFontsHelper();

  // Keyed by family name; each family maps a font's name to the file it came from.
  const CustomFontsHelper::InstalledFontFamilies expected = {
      {"DejaVu Sans", {{"DejaVuSans-Bold", "DejaVuSans-Bold.ttf"}, {"DejaVuSans", "DejaVuSans.ttf"}}}};
  helper.loadFonts();
  EXPECT_EQ(helper.installedFontFamilies(), expected);
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Error, "Failed to load font Notes.ttf - "));
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Verbose, "Font loaded successfully DejaVuSans.ttf"));
  EXPECT_FALSE(log->has(VXFLog::LogLevel::Error, "Hidden"));

  log->entries.clear();
  // The reload unregisters the fonts loaded before and registers them again, so no re-registration
  // failure is logged.
  helper.loadFonts();  // a second load starts from nothing
  EXPECT_EQ(helper.installedFontFamilies(), expected);
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Verbose, "Font unloaded successfully DejaVuSans.ttf"));
  EXPECT_FALSE(log->has(VXFLog::LogLevel::Error, "Failed to load font DejaVuSans"));

  helper.unloadFonts();
  EXPECT_TRUE(helper.installedFontFamilies().empty());
  // False from the shared registry shows the file is no longer registered after unloadFonts.
  EXPECT_FALSE(FontRegistry::shared().unregisterFontFile((folder / "DejaVuSans.ttf").string()));  // already gone
  EXPECT_FALSE(FontRegistry::shared().unregisterFontFile((folder / ".Hidden.ttf").string()));     // never registered
}

// Unloading walks the files in the folder, not the record. Notes.ttf fails to unregister and logs
// "No Error logged", yet the hand-set record is still emptied and the finishing debug line names
// the application.
TEST_F(CustomFonts, UnloadEmptiesTheRecordEvenWhenNothingUnregisters) {
  writeFile(applicationFolder() / "CustomFonts" / "Notes.ttf", "not a font");
  auto application = makeApplication();
  auto& helper = *application->customFontsHelper();
  helper.setInstalledFontFamilies({{"Family", {{"Family-Regular", "Family.ttf"}}}});
  helper.unloadFonts();
  EXPECT_TRUE(helper.installedFontFamilies().empty());
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Error, "Failed to unload font Notes.ttf - No Error logged"));
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Debug, std::string("Unload fonts finished - ") + kAppId));
}

// Tags.

using Tags = ApplicationFolderTest;

// A new tag's id has the VXTag unique-id form, and its archive holds exactly three keys. Reading
// the archive back gives the same id and name; a bare init throws.
TEST_F(Tags, NewTagsKeepTheirNameThroughTheirArchiveForm) {
  auto tag = VXTag::tagWithDisplayName("Urgent");
  EXPECT_TRUE(isUniqueIdOf(tag->uniqueId(), "VXTag")) << tag->uniqueId();
  auto written = tag->jsonDictionary();
  EXPECT_EQ(written->count(), 3u);  // "class", "uniqueId", "displayName"
  EXPECT_EQ(written->objectForKey("class")->description(), "VXTag");
  auto read = std::make_shared<VXTag>();
  read->initWithJSONDictionary(written);
  EXPECT_EQ(read->uniqueId(), tag->uniqueId());
  EXPECT_EQ(read->displayName(), "Urgent");
  EXPECT_THROW(std::make_shared<VXTag>()->init(), BrokenInvariant);
}

// Making an application reads VXTagsManagerData.json from its folder: an object mapping each
// object id to its list of tag ids.
TEST_F(Tags, TheTagsFileIsReadWhenTheApplicationIsMade) {
  writeFile(applicationFolder() / "VXTagsManagerData.json", R"({"VXModel_M":["VXTag_1","VXTag_2"]})");
  auto application = makeApplication();
  EXPECT_EQ(application->tagsManager()->objectsTagsDict(),
            (VXTagsManager::ObjectsTagsDict{{"VXModel_M", {"VXTag_1", "VXTag_2"}}}));
}

// Truncated JSON, a top-level array, a string in place of a list, or a number in a list each give
// an empty registry and a warning naming the file. The file is not rewritten.
TEST_F(Tags, UnreadableTagsFilesGiveAnEmptyRegistryAndAreLeftAlone) {
  const fs::path file = applicationFolder() / "VXTagsManagerData.json";
  for (const char* content :
       {R"({"VXModel_M":["VXTag_1")", "[]", R"({"VXModel_M":"VXTag_1"})", R"({"VXModel_M":[1]})"}) {
    SCOPED_TRACE(content);
    writeFile(file, content);
    log->entries.clear();
    auto application = makeApplication();
    EXPECT_TRUE(application->tagsManager()->objectsTagsDict().empty());
    EXPECT_TRUE(log->has(VXFLog::LogLevel::Warning, "VXTagsManagerData.json"));
    EXPECT_EQ(readFile(file), content);
  }
}

// addTag skips a tag the object already has and keeps insertion order. Deleting from an object
// with no entry, or a tag the object does not carry, does nothing. An entry whose last tag goes is
// removed, and clearTagsOfVXObject drops an object's entry.
TEST_F(Tags, TagsAreAddedOnceAndEntriesWithoutTagsGo) {
  auto application = makeApplication();
  VXTagsManager manager(application, NSFileManager::defaultManager());
  auto urgent = VXTag::tagWithDisplayName("Urgent");
  auto later = VXTag::tagWithDisplayName("Later");
  auto model = VXObjectPlaceholder::placeholder("VXModel_M", false);
  auto other = VXObjectPlaceholder::placeholder("VXModel_N", true);

  manager.addTag(*urgent, *model);
  manager.addTag(*urgent, *model);
  manager.addTag(*later, *model);
  EXPECT_EQ(manager.objectsTagsDict().at("VXModel_M"),
            (std::vector<std::string>{urgent->uniqueId(), later->uniqueId()}));

  manager.deleteTag(*urgent, *other);  // no entry: nothing happens
  manager.deleteTag(*urgent, *model);
  manager.deleteTag(*urgent, *model);  // no longer carried: nothing happens
  EXPECT_EQ(manager.objectsTagsDict().at("VXModel_M"), std::vector<std::string>{later->uniqueId()});
  manager.deleteTag(*later, *model);
  EXPECT_TRUE(manager.objectsTagsDict().empty());

  manager.addTag(*urgent, *other);
  manager.clearTagsOfVXObject(*other);
  EXPECT_TRUE(manager.objectsTagsDict().empty());
}

// The tag's id is removed from every list. N carried only that tag, so its entry goes while M and
// P keep VXTag_2.
TEST_F(Tags, DeletingATagEverywhereKeepsTheOtherTags) {
  auto application = makeApplication();
  VXTagsManager manager(application, NSFileManager::defaultManager());
  manager.setObjectsTagsDict({{"M", {"VXTag_1", "VXTag_2"}}, {"N", {"VXTag_1"}}, {"P", {"VXTag_2"}}});
  auto tag = std::make_shared<VXTag>();
  tag->initWithJSONDictionary(json(R"({"uniqueId":"VXTag_1","displayName":"One"})"));
  manager.deleteVXTagFromAllVXObjects(*tag);
  EXPECT_EQ(manager.objectsTagsDict(), (VXTagsManager::ObjectsTagsDict{{"M", {"VXTag_2"}}, {"P", {"VXTag_2"}}}));
}

// With no current application the result is an empty list, not nullopt. With one, ids are looked
// up among the tags set in the application's archived tags indexer, and unknown ids are skipped.
// The returned tags are new objects with the stored id and name; an object with no entry gives
// nullopt.
TEST_F(Tags, TagsOfAnObjectAreFreshTagsOfTheCurrentArchive) {
  auto application = makeApplication();
  auto& manager = *application->tagsManager();
  auto urgent = VXTag::tagWithDisplayName("Urgent");
  application->archivedTagsIndexer()->setTag(urgent);
  manager.setObjectsTagsDict({{"VXModel_M", {"VXTag_STALE", urgent->uniqueId()}}});
  auto model = VXObjectPlaceholder::placeholder("VXModel_M", true);

  EXPECT_EQ(manager.getTagsOfVXObject(*model), std::vector<Ref<VXTag>>{});  // no current application
  VXApplication::setCurrent(application);
  auto tags = manager.getTagsOfVXObject(*model);
  ASSERT_TRUE(tags.has_value());
  ASSERT_EQ(tags->size(), 1u);  // the stale id is left out
  EXPECT_NE(tags->front(), urgent);
  EXPECT_EQ(tags->front()->uniqueId(), urgent->uniqueId());
  EXPECT_EQ(tags->front()->displayName(), "Urgent");
  EXPECT_EQ(manager.getTagsOfVXObject(*VXObjectPlaceholder::placeholder("VXModel_N", true)), std::nullopt);
}

// Saving writes the registry as JSON with no spaces or newlines. Two saves leave only the one file
// in the application folder, and a new manager reads back the same registry.
TEST_F(Tags, SavedTagsAreWrittenCompactlyInOneStepAndReadBack) {
  fs::create_directories(applicationFolder());
  auto application = makeApplication();
  auto& manager = *application->tagsManager();
  manager.setObjectsTagsDict({{"VXModel_M", {"VXTag_1", "VXTag_2"}}, {"VXModel_N", {"VXTag_3"}}});
  ASSERT_TRUE(manager.save());
  objc::send<void>(application->tagsManager(), "save");  // the runtime form writes it again

  // The file name is asked of the class through the runtime rather than written out here.
  const fs::path file = applicationFolder() / objc::send<std::string>(VXTagsManager::staticClass()->self(), "fileName");
  const std::string content = readFile(file);
  EXPECT_EQ(content.find_first_of(" \n"), std::string::npos) << content;
  EXPECT_EQ(std::distance(fs::directory_iterator(applicationFolder()), fs::directory_iterator()), 1);  // no leftovers
  EXPECT_EQ(VXTagsManager(application, NSFileManager::defaultManager()).objectsTagsDict(), manager.objectsTagsDict());
}

// With no application folder, save returns false and logs an error. The registry in memory is
// kept, and the folder is not created.
TEST_F(Tags, AFailedSaveIsLoggedAndChangesNothing) {
  auto application = makeApplication();  // its folder does not exist
  auto& manager = *application->tagsManager();
  manager.setObjectsTagsDict({{"VXModel_M", {"VXTag_1"}}});
  EXPECT_FALSE(manager.save());
  EXPECT_TRUE(log->has(VXFLog::LogLevel::Error, "Failed to save the tags file"));
  EXPECT_EQ(manager.objectsTagsDict(), (VXTagsManager::ObjectsTagsDict{{"VXModel_M", {"VXTag_1"}}}));
  EXPECT_FALSE(fs::exists(applicationFolder()));
}

}  // namespace

// The runtime makes the application's helpers by name, with the initialisers
// and setters the platform would send.
TEST_F(Tags, HelpersAndApplicationPartsAnswerTheirRuntimeNames) {
  // This file is read by the manager built through the runtime below, just as making an
  // application reads it.
  writeFile(applicationFolder() / "VXTagsManagerData.json", R"({"VXModel_M":["VXTag_1"]})");
  auto application = makeApplication();
  auto fileManager = NSFileManager::defaultManager();
  // Creates an uninitialised instance from its runtime class name; each caller then sends the
  // initialiser.
  auto make = [](const char* className) { return objc::classNamed(className)->createInstance(); };

  // The runtime initialiser reads the tags file in the same way as the one used when an
  // application is made.
  auto tags = cast<VXTagsManager>(
      objc::send(make("VXTagsManager"), "initWithApplication:fileManager:", application, fileManager));
  ASSERT_TRUE(tags);
  EXPECT_EQ(tags->objectsTagsDict(), (VXTagsManager::ObjectsTagsDict{{"VXModel_M", {"VXTag_1"}}}));

  // Built with a null file manager, the helper still gives the CustomFonts folder of the
  // application.
  auto fonts = cast<CustomFontsHelper>(
      objc::send(make("CustomFontsHelper"), "initWithApplication:fileManager:", application, id()));
  ASSERT_TRUE(fonts);
  EXPECT_EQ(ApplicationsManagerPath::filePath(*fonts->customFontsFolderUrl()),
            (applicationFolder() / "CustomFonts").string());

  // The indexer is registered under the module-qualified name and answers only
  // initWithApplication:, not plain init.
  auto merged = objc::send(make("VXFCore.ArchivedMergedVXObjectsIndexer"), "initWithApplication:", application);
  ASSERT_TRUE(cast<ArchivedMergedVXObjectsIndexer>(merged));
  EXPECT_FALSE(make("VXFCore.ArchivedMergedVXObjectsIndexer")->respondsToSelector("init"));
  // The underscored setter and getter reach the same stored indexer that archivedMergedIndexer()
  // returns.
  objc::send<void>(application, "set_archivedMergedIndexer:", merged);
  EXPECT_EQ(objc::send(application, "_archivedMergedIndexer"), merged);
  EXPECT_EQ(application->archivedMergedIndexer(), merged);

  // isRunning follows whether a shared app delegate is set: true after setting one, false again
  // after setting nil.
  EXPECT_FALSE(application->isRunning());
  auto delegate = std::make_shared<VXAppDelegate>();
  objc::send<void>(application, "setSharedAppDelegate:", delegate);
  EXPECT_TRUE(application->isRunning());
  objc::send<void>(application, "setSharedAppDelegate:", id());
  EXPECT_FALSE(application->isRunning());

  // Another application's settings go through the given defaults object.
  auto suite = NSUserDefaults::initWithSuiteName("VXApplication_OTHER");
  // resetUserDefaultsForAppWithUniqueId clears the suite named by the unique id, even though the
  // standard defaults are the object passed in.
  suite->setInteger(3, "count");
  objc::send<void>(objc::classNamed("VXUserDefaults")->self(),
                   "resetUserDefaultsForAppWithUniqueId:standardUserDefaults:", std::string("VXApplication_OTHER"),
                   NSUserDefaults::standardUserDefaults());
  EXPECT_EQ(suite->objectForKey("count"), nullptr);
}

}  // namespace AssetsFontsTagsTests
