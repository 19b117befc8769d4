// Files from outside the app that once made it hang, eat memory or lose
// contacts, replayed through the built executable: address books given with
// --contacts to the fixture app "contacts" (which exports them to CSV),
// animation files named by the "url" of an animation view, images picked in
// the fixture app "devices". The files are fixtures under
// tests/fixtures/crashers/hostile_files, or made by the case (a device, a
// named pipe, a folder, files too large to keep in the repository).
//
// Each case ends with its status and message, within the memory that a
// harmless file of the same kind takes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/OutsideFile.h"
#include "tests/TestFolder.h"
#include "tests/Zendry_Export/AppRun.h"

namespace HostileFileTests {

namespace fs = std::filesystem;

namespace {

const fs::path kHostile = fs::path(VX_FIXTURES_DIR) / "crashers" / "hostile_files";

std::string readFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

enum class Kind { addressBook, animation, image };

struct HostileCase {
  const char* name;
  Kind kind;
  /// The file the case hands the app, made in `folder` when it needs to be.
  std::function<fs::path(const fs::path& folder)> input;
  int status;
  std::string message;  // on standard error
  /// Address books: the given names of the contacts exported, in order;
  /// none when the export fails.
  std::optional<std::vector<std::string>> exported = std::nullopt;
};

/// Names the case in the test's output.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

fs::path fixture(const char* name) { return kHostile / name; }

fs::path namedPipe(const fs::path& folder) {
  fs::path pipe = folder / "pipe";
  EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  return pipe;
}

/// A sparse file one byte larger than `limit`: nothing to write, and the
/// app must not read it.
fs::path largerThan(const fs::path& folder, uint64_t limit) {
  fs::path file = folder / "large";
  std::ofstream(file, std::ios::binary).put('{');
  fs::resize_file(file, limit + 1);
  return file;
}

std::string card(const std::string& family, const std::string& given, const std::string& more = "") {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";" + given + ";;;\r\n" + more + "END:VCARD\r\n";
}

/// Three cards, the second with a 50 MB note on one line.
fs::path fiftyMegabyteLine(const fs::path& folder) {
  fs::path file = folder / "long-line.vcf";
  std::ofstream out(file, std::ios::binary);
  out << card("Ames", "Ada") << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bell;Bo;;;\r\nNOTE:";
  const std::string block(1 << 20, 'x');
  for (int i = 0; i < 50; ++i) out << block;
  out << "\r\nEND:VCARD\r\n" << card("Cole", "Cy");
  return file;
}

const std::vector<std::string> kAllThree = {"Ada", "Bo", "Cy"};

const fs::path kImage = fs::path(VX_FIXTURES_DIR) / "images" / "rgb.png";

/// A card in UTF-16 (little-endian) after `mark`.
std::function<fs::path(const fs::path&)> utf16(std::string mark) {
  return [mark](const fs::path& folder) {
    std::string text = mark;
    for (char c : card("Ames", "Ada")) text += std::string{c, '\0'};
    std::ofstream(folder / "utf-16.vcf", std::ios::binary) << text;
    return folder / "utf-16.vcf";
  };
}

std::vector<HostileCase> cases() {
  const auto given = [](const char* name) { return [name](const fs::path&) { return fixture(name); }; };
  const auto path = [](const char* name) { return [name](const fs::path&) { return fs::path(name); }; };
  const std::string tooLong = "line 8 is longer than " + OutsideFile::sizeText(4 << 20);
  return {
      // Address books.
      {"AddressBookJoinedExports", Kind::addressBook, given("joined_exports.vcf"), 0, "", {{"Ada", "Bo", "Cy", "Di"}}},
      {"AddressBookClassicMacLineEnds", Kind::addressBook, given("classic_mac_line_ends.vcf"), 0, "", kAllThree},
      {"AddressBookNulAfterEachCard", Kind::addressBook, given("nul_after_each_card.vcf"), 0, "", kAllThree},
      {"AddressBookOneUidTwice", Kind::addressBook, given("one_uid_twice.vcf"), 0, "", {{"Ada", "Bo"}}},
      {"AddressBookFiftyMegabyteLine",
       Kind::addressBook,
       fiftyMegabyteLine,
       0,
       ":5: card skipped: " + tooLong,
       {{"Ada", "Cy"}}},
      {"AddressBookDevZero", Kind::addressBook, path("/dev/zero"), 0,
       "contacts.vcf: it is a device, not a regular file"},
      {"AddressBookNamedPipe", Kind::addressBook, namedPipe, 0, "it is a named pipe, not a regular file"},
      // Not text: another encoding (by its byte-order mark, or by the NUL
      // bytes between its characters), or no text at all. The address book
      // cannot be read, as when its file fails a read: the export fails.
      {"AddressBookUTF16", Kind::addressBook, utf16("\xFF\xFE"), 0,
       "contacts.vcf: the text is UTF-16 (little-endian, by its byte-order mark), not UTF-8"},
      {"AddressBookUTF16WithoutMark", Kind::addressBook, utf16(""), 0,
       "contacts.vcf: line 1 holds a NUL byte: it is not text"},
      {"AddressBookImage", Kind::addressBook, [](const fs::path&) { return kImage; }, 0,
       "holds a NUL byte: it is not text"},
      {"AddressBookTooLarge", Kind::addressBook,
       [](const fs::path& folder) { return largerThan(folder, OutsideFile::MaxAddressBookBytes); }, 0,
       "it is larger than 512 MiB"},
      // Animations.
      {"AnimationDevZero", Kind::animation, path("/dev/zero"), 0,
       "VectorAnimation: cannot load file:///dev/zero: it is a device, not a regular file"},
      {"AnimationNamedPipe", Kind::animation, namedPipe, 0, "it is a named pipe, not a regular file"},
      {"AnimationFolder", Kind::animation, [](const fs::path& folder) { return folder; }, 0,
       "it is a folder, not a regular file"},
      {"AnimationTooLarge", Kind::animation,
       [](const fs::path& folder) { return largerThan(folder, OutsideFile::MaxAnimationBytes); }, 0,
       "it is larger than 20 MiB"},
      {"AnimationFrameRateZero", Kind::animation, given("frame_rate_zero.json"), 0, "no animation could be read"},
      {"AnimationFrameRateTiny", Kind::animation, given("frame_rate_tiny.json"), 0, "no animation could be read"},
      {"AnimationStrokeAstronomicallyWide", Kind::animation, given("stroke_astronomically_wide.json"), 0,
       "no animation could be read"},
      // Images.
      {"ImageDevZero", Kind::image, path("/dev/zero"), 1,
       "cannot pick '/dev/zero': it is not a readable image file (it is a device, not a regular file)"},
      {"ImageNamedPipe", Kind::image, namedPipe, 1, "it is a named pipe, not a regular file"},
      {"ImageTooLarge", Kind::image,
       [](const fs::path& folder) { return largerThan(folder, OutsideFile::MaxImageBytes); }, 1,
       "it is larger than 64 MiB"},
  };
}

/// The identifier and given name of each row of an exported CSV.
std::vector<std::pair<std::string, std::string>> exportedRows(const fs::path& csv) {
  std::vector<std::pair<std::string, std::string>> rows;
  std::istringstream in(readFile(csv));
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    if (cells.size() > 2) rows.emplace_back(cells[0], cells[2]);
  }
  return rows;
}

/// Runs the app of the kind on the file.
AppRun runWith(Kind kind, const fs::path& input, const fs::path& folder) {
  const fs::path data = folder / "data";
  switch (kind) {
    case Kind::addressBook:
      // The data folder's own address book, which is read only when the
      // app asks for the contacts (a file given to --contacts is checked
      // before the launch).
      fs::create_directories(data);
      fs::create_symlink(input, data / "contacts.vcf");
      return AppRun::run(folder / "run", AppRun::fixture("contacts"), "alert OK\ntap Export\ndump --json\n",
                         {.dataDirectory = data, .arguments = {}});
    case Kind::animation: {
      const fs::path bundle = folder / "bundle";
      fs::create_directories(bundle / "VXApplication.bundle");
      std::string app = readFile(kHostile / "animation_app.json");
      const std::string placeholder = "@ANIMATION_URL@";
      app.replace(app.find(placeholder), placeholder.size(), "file://" + input.string());
      std::ofstream(bundle / "VXApplication.bundle" / "app.json", std::ios::binary) << app;
      return AppRun::run(folder / "run", bundle, "dump --json\nwait 2\ndump --json\n",
                         {.dataDirectory = data, .arguments = {}});
    }
    case Kind::image:
      return AppRun::run(folder / "run", AppRun::fixture("devices"), "tap Library\npick " + input.string() + "\n",
                         {.dataDirectory = data, .arguments = {}});
  }
  return {};
}

/// The memory a harmless file of each kind takes.
long baselineKiB(Kind kind) {
  static std::map<Kind, long> measured;
  if (auto found = measured.find(kind); found != measured.end()) return found->second;
  const fs::path folder = testFolder("zendry-hostile-baseline");
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::path input = fixture("joined_exports.vcf");
  if (kind == Kind::animation) {
    input = folder / "dot.json";
    std::string animation = readFile(fixture("frame_rate_zero.json"));
    animation.replace(animation.find("\"fr\":0"), 6, "\"fr\":30");
    std::ofstream(input, std::ios::binary) << animation;
  } else if (kind == Kind::image) {
    input = folder / "missing.png";
  }
  const AppRun app = runWith(kind, input, folder);
  fs::remove_all(folder);
  return measured[kind] = app.peakResidentKiB;
}

class HostileFile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFile, EndsWithItsStatusAndMessageWithinBoundedMemory) {
  const HostileCase& c = GetParam();
  const fs::path folder = testFolder("zendry-hostile");
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path input = c.input(folder);
  const AppRun app = runWith(c.kind, input, folder);

  EXPECT_EQ(app.status, c.status) << app.err;
  EXPECT_NE(app.err.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in:\n" << app.err;
  RecordProperty("peakResidentKiB", std::to_string(app.peakResidentKiB));
  // Nothing of the file is held: the run takes what a harmless one does.
  EXPECT_LT(app.peakResidentKiB, baselineKiB(c.kind) + 64 * 1024) << "KiB at the peak";

  if (c.kind == Kind::addressBook) {
    const auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 1u) << app.out;
    if (c.exported) {
      const auto rows = exportedRows(folder / "data" / "tmp" / "contacts.csv");
      std::vector<std::string> names;
      std::set<std::string> identifiers;
      for (const auto& [identifier, givenName] : rows) {
        names.push_back(givenName);
        identifiers.insert(identifier);
      }
      EXPECT_EQ(names, *c.exported);
      EXPECT_EQ(identifiers.size(), rows.size()) << "identifiers are unique";
      EXPECT_EQ(Dump::textOf(*dumps[0], "Count"), std::to_string(c.exported->size()));
    } else {
      EXPECT_EQ(Dump::textOf(*dumps[0], "Status"), "Export failed");
    }
  } else if (c.kind == Kind::animation) {
    // The view lives without an animation, and every dump can be written.
    const auto dumps = app.dumps();
    ASSERT_EQ(dumps.size(), 2u) << app.out << app.err;
    for (const auto& dump : dumps) {
      const Ref<NSDictionary> view = Dump::view(*dump, "Loaded");
      ASSERT_TRUE(view);
      const auto state = cast<NSDictionary>(view->objectForKey("state"));
      ASSERT_TRUE(state) << view->description();
      EXPECT_FALSE(state->objectForKey("animation")) << state->description();
    }
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

}  // namespace HostileFileTests
