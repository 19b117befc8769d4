/*
 * Tests the platform graphics layer with gtest: rectangle geometry and its text forms, colours and
 * their hex codec, font lookup, metrics and text measuring, the font registry and its face cache
 * file, image decoding, filling, resizing and filters, and Base64 codecs for bytes and images.
 * Tests that touch files derive from TempFolderTest, which makes a fresh folder in SetUp and
 * deletes it in TearDown, so file fixtures never leak from one test into the next. Font tests rely
 * on the system DejaVu fonts, and one image test relies on the fixtures folder named by
 * VX_FIXTURES_DIR. FontRegistry::shared() and the main bundle path are process-wide, so the test
 * that registers a font unregisters it, and UIImageFiles puts the bundle path back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/CoreGraphics/CGGeometry.h"
#include "Platform/Foundation/Base64.h"
#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/UIKit/FontRegistry.h"
#include "Platform/UIKit/HexColorCodec.h"
#include "Platform/UIKit/ImageBase64Codec.h"
#include "Platform/UIKit/MeasuredText.h"
#include "Platform/UIKit/UIColor.h"
#include "Platform/UIKit/UIFont.h"
#include "Platform/UIKit/UIImage.h"
#include "Platform/UIKit/UIImageFilters.h"

namespace GraphicsTests {

namespace fs = std::filesystem;

namespace {

// A folder of its own for each test, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  // VX_TEST_TMP, when set, replaces the system temporary folder as the root; the process id and
  // test name in the folder name keep concurrent test processes, and different tests, from sharing
  // a folder.
  void SetUp() override {
    const char* root = std::getenv("VX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = (root ? fs::path(root) : fs::temp_directory_path()) /
             ("graphics-" + std::to_string(getpid()) + "-" + info->name());
    // create_directories also makes missing parents and does not fail if a folder is left over
    // from an interrupted run.
    fs::create_directories(folder);
  }
  // remove_all deletes the folder together with every file and subfolder a test created inside it.
  void TearDown() override { fs::remove_all(folder); }

  // Writes the bytes in binary mode, so nothing is translated, replacing any earlier content, and
  // returns the full path for the code under test; any subfolder in name must already exist,
  // because the stream creates none.
  std::string write(const std::string& name, const std::string& bytes) const {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  // Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string
  // rather than failing.
  static std::string read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Set in SetUp, so it is valid in the test body and in TearDown.
  fs::path folder;
};

// ---- Geometry ----

TEST(CGGeometry, RectEdgesFollowNegativeSizes) {
  // Mid values are origin plus half the size: 10 + 30/2 = 25 and 20 + 40/2 = 40.
  const CGRect r = CGRectMake(10, 20, 30, 40);
  EXPECT_EQ(CGRectGetMinX(r), 10);
  EXPECT_EQ(CGRectGetMidX(r), 25);
  EXPECT_EQ(CGRectGetMaxX(r), 40);
  EXPECT_EQ(CGRectGetMinY(r), 20);
  EXPECT_EQ(CGRectGetMidY(r), 40);
  EXPECT_EQ(CGRectGetMaxY(r), 60);

  // Edges come from the standardised rectangle: x runs from 10 - 4 = 6 to 10, y from 10 - 6 = 4 to
  // 10, and width and height are reported as positive.
  const CGRect flipped = CGRectMake(10, 10, -4, -6);
  EXPECT_EQ(CGRectGetMinX(flipped), 6);
  EXPECT_EQ(CGRectGetMaxX(flipped), 10);
  EXPECT_EQ(CGRectGetMinY(flipped), 4);
  EXPECT_EQ(CGRectGetWidth(flipped), 4);
  EXPECT_EQ(CGRectGetHeight(flipped), 6);
  // (7, 5) lies inside [6, 10) x [4, 10), so containment also works on the standardised rectangle.
  EXPECT_TRUE(CGRectContainsPoint(flipped, {7, 5}));

  EXPECT_EQ(CGRectZero, CGRectMake(0, 0, 0, 0));
  EXPECT_NE(r, CGRectMake(10, 20, 30, 41));
  // A zero width alone makes the rectangle empty, even with a non-zero height.
  EXPECT_TRUE(CGRectIsEmpty(CGRectMake(5, 5, 0, 3)));
  EXPECT_FALSE(CGRectIsEmpty(r));
}

TEST(CGGeometry, IntersectionAndContainment) {
  const CGRect a = CGRectMake(0, 0, 10, 10);
  struct Case {
    CGRect b;
    bool intersects;
  } cases[] = {
      {CGRectMake(5, 5, 10, 10), true},    // overlapping corner
      {CGRectMake(2, 2, 3, 3), true},      // inside
      {CGRectMake(-5, -5, 20, 20), true},  // around
      {CGRectMake(10, 0, 5, 5), false},    // touching the right edge
      {CGRectMake(0, 10, 5, 5), false},    // touching the bottom edge
      {CGRectMake(20, 20, 5, 5), false},   // apart
  };
  // Each case is checked in both argument orders, so intersection must be symmetric; the two
  // touching cases show that a shared edge alone is no intersection.
  for (const Case& c : cases) {
    EXPECT_EQ(CGRectIntersectsRect(a, c.b), c.intersects) << c.b.origin.x << "," << c.b.origin.y;
    EXPECT_EQ(CGRectIntersectsRect(c.b, a), c.intersects);
  }
  // Containment is half-open: the minimum edges are inside and the maximum edges are not, so (10,
  // 5) and (5, 10) fall outside while (9.99, 9.99) is inside.
  EXPECT_TRUE(CGRectContainsPoint(a, {0, 0}));
  EXPECT_TRUE(CGRectContainsPoint(a, {9.99, 9.99}));
  EXPECT_FALSE(CGRectContainsPoint(a, {10, 5}));
  EXPECT_FALSE(CGRectContainsPoint(a, {5, 10}));
  EXPECT_FALSE(CGRectContainsPoint(a, {-0.01, 5}));
}

TEST(CGGeometry, InsetsAndTransforms) {
  // Insets are top 1, left 2, bottom 3, right 4: x moves by the left 2, y by the top 1, width
  // becomes 100 - 2 - 4 = 94 and height 50 - 1 - 3 = 46.
  EXPECT_EQ(UIEdgeInsetsInsetRect(CGRectMake(0, 0, 100, 50), UIEdgeInsetsMake(1, 2, 3, 4)), CGRectMake(2, 1, 94, 46));
  EXPECT_EQ(UIEdgeInsetsInsetRect(CGRectMake(3, 4, 5, 6), UIEdgeInsetsZero), CGRectMake(3, 4, 5, 6));

  EXPECT_TRUE(CGAffineTransformIsIdentity(CGAffineTransformIdentity));
  EXPECT_FALSE(CGAffineTransformIsIdentity(CGAffineTransformMakeScale(2, 1)));
  // Scale then translate: the translation is applied first, in scaled units.
  const CGAffineTransform scaledThenMoved = CGAffineTransformTranslate(CGAffineTransformMakeScale(2, 3), 1, 1);
  // The translation (1, 1) becomes (2, 3) after scaling by (2, 3), so the origin maps to (2, 3)
  // and (1, 1) maps to (2, 3) + (2, 3) = (4, 6).
  EXPECT_EQ(CGPointApplyAffineTransform({0, 0}, scaledThenMoved), CGPointMake(2, 3));
  EXPECT_EQ(CGPointApplyAffineTransform({1, 1}, scaledThenMoved), CGPointMake(4, 6));
  // Here the scale acts first on the point: (1, 1) scaled by 2 is (2, 2), then moved by 5 to (7,
  // 7).
  const CGAffineTransform movedThenScaled = CGAffineTransformScale(CGAffineTransformMakeTranslation(5, 5), 2, 2);
  EXPECT_EQ(CGPointApplyAffineTransform({1, 1}, movedThenScaled), CGPointMake(7, 7));
}

TEST(CGGeometry, TextFormsUseTheShortestNumbersAndReadBackExactly) {
  const struct {
    CGRect rect;
    const char* text;
  } cases[] = {
      {CGRectMake(0, 0, 320, 480), "{{0, 0}, {320, 480}}"},
      {CGRectMake(10, 20, 100.5, 50), "{{10, 20}, {100.5, 50}}"},
      {CGRectMake(-1.25, 0.1, 1e21, 3), "{{-1.25, 0.1}, {1e+21, 3}}"},
      // A single-precision value widened keeps every digit it needs.
      {CGRectMake(0.1f, 0.1 + 0.2, 1, 1), "{{0.10000000149011612, 0.30000000000000004}, {1, 1}}"},
  };
  // Each case goes both ways, and EXPECT_EQ compares the doubles exactly, so the written text must
  // read back to the identical bits, as in the widened 0.1f case.
  for (const auto& c : cases) {
    EXPECT_EQ(NSStringFromCGRect(c.rect), c.text);
    EXPECT_EQ(CGRectFromString(c.text), c.rect) << c.text;
  }
  EXPECT_EQ(NSStringFromCGPoint(CGPointMake(3, -4.5)), "{3, -4.5}");
  EXPECT_EQ(CGPointFromString("{3, -4.5}"), CGPointMake(3, -4.5));
  // Exponents are written with a sign and at least two digits, as in 2e-07 and 1e+21.
  EXPECT_EQ(NSStringFromCGSize(CGSizeMake(0.5, 2e-7)), "{0.5, 2e-07}");
  EXPECT_EQ(CGSizeFromString("{0.5, 2e-07}"), CGSizeMake(0.5, 2e-7));
  // Spaces may surround every part.
  EXPECT_EQ(CGRectFromString(" { {1,2} ,{ 3 ,\t4 } }\n"), CGRectMake(1, 2, 3, 4));
}

TEST(CGGeometry, MalformedTextFormsReadAsZero) {
  // The whole text must match the rectangle form: a missing or extra part, a wrong separator,
  // trailing text, a word, a hex number, nan or inf gives the zero rectangle instead of a partial
  // read.
  for (const char* text :
       {"", "{}", "{1, 2, 3, 4}", "{{1, 2}, {3}}", "{{1, 2}, {3, 4}", "{{1, 2}, {3, 4}} x", "{{1, 2}; {3, 4}}",
        "{{one, 2}, {3, 4}}", "{{0x10, 2}, {3, 4}}", "{{1, 2}, {nan, 4}}", "{{1, 2}, {inf, 4}}", "{1, 2}"}) {
    EXPECT_EQ(CGRectFromString(text), CGRectZero) << text;
  }
  // A point or size needs exactly two numbers, so a rectangle's text is refused, and 1e999, which
  // overflows a double, is refused rather than read as infinity.
  for (const char* text : {"", "{1}", "{1, 2} 3", "{{1, 2}, {3, 4}}", "{1, 1e999}"}) {
    EXPECT_EQ(CGPointFromString(text), CGPointZero) << text;
    EXPECT_EQ(CGSizeFromString(text), CGSizeZero) << text;
  }
}

// ---- Colours ----

TEST(UIColor, NamedColoursHaveThePlatformValues) {
  // Pairs each factory colour with its expected components; the name only labels failures.
  struct Case {
    const char* name;
    Ref<UIColor> color;
    CGFloat r, g, b, a;
  } cases[] = {
      {"black", UIColor::blackColor(), 0, 0, 0, 1},
      {"darkGray", UIColor::darkGrayColor(), 1.0 / 3, 1.0 / 3, 1.0 / 3, 1},
      {"gray", UIColor::grayColor(), 0.5, 0.5, 0.5, 1},
      {"lightGray", UIColor::lightGrayColor(), 2.0 / 3, 2.0 / 3, 2.0 / 3, 1},
      {"white", UIColor::whiteColor(), 1, 1, 1, 1},
      {"clear", UIColor::clearColor(), 0, 0, 0, 0},
      {"red", UIColor::redColor(), 1, 0, 0, 1},
      {"green", UIColor::greenColor(), 0, 1, 0, 1},
      {"blue", UIColor::blueColor(), 0, 0, 1, 1},
      {"cyan", UIColor::cyanColor(), 0, 1, 1, 1},
      {"yellow", UIColor::yellowColor(), 1, 1, 0, 1},
      {"magenta", UIColor::magentaColor(), 1, 0, 1, 1},
      {"orange", UIColor::orangeColor(), 1, 0.5, 0, 1},
      {"purple", UIColor::purpleColor(), 0.5, 0, 0.5, 1},
      {"brown", UIColor::brownColor(), 0.6, 0.4, 0.2, 1},
      {"systemBlue", UIColor::systemBlueColor(), 0, 122.0 / 255, 1, 1},
  };
  for (const Case& c : cases) {
    CGFloat r, g, b, a;
    // ASSERT stops the case on failure, because the components would otherwise be compared
    // uninitialised.
    ASSERT_TRUE(c.color->getRed(&r, &g, &b, &a)) << c.name;
    EXPECT_DOUBLE_EQ(r, c.r) << c.name;
    EXPECT_DOUBLE_EQ(g, c.g) << c.name;
    EXPECT_DOUBLE_EQ(b, c.b) << c.name;
    EXPECT_DOUBLE_EQ(a, c.a) << c.name;
  }
  // The description prints each component with six significant digits: 122 / 255 = 0.4784313...
  // shows as 0.478431.
  EXPECT_EQ(UIColor::systemBlueColor()->description(), "UIExtendedSRGBColorSpace 0 0.478431 1 1");
}

TEST(UIColor, ComponentsAlphaAndWhite) {
  // Alpha starts at -1 so the check proves it was written; null pointers skip the components that
  // are not wanted.
  CGFloat alpha = -1;
  EXPECT_TRUE(UIColor::orangeColor()->getRed(nullptr, nullptr, nullptr, &alpha));
  EXPECT_EQ(alpha, 1);

  // The result is a new colour with the same red, green and blue and only the alpha replaced.
  const auto faded = UIColor::orangeColor()->colorWithAlphaComponent(0.25);
  EXPECT_EQ(faded->red(), 1);
  EXPECT_EQ(faded->green(), 0.5);
  EXPECT_EQ(faded->alpha(), 0.25);
  EXPECT_EQ(UIColor::orangeColor()->alpha(), 1);  // the original is unchanged

  // A white value w sets all three colour components to w, with the alpha given separately.
  const auto white = UIColor::colorWithWhite(0.3, 0.7);
  EXPECT_EQ(white->red(), 0.3);
  EXPECT_EQ(white->green(), 0.3);
  EXPECT_EQ(white->blue(), 0.3);
  EXPECT_EQ(white->alpha(), 0.7);
}

// Equality compares components exactly, so a difference of 1e-9 in blue, a different alpha or a
// different class all count as unequal.
TEST(UIColor, EqualityAndHashAgree) {
  const auto red = UIColor::colorWithRed(1, 0, 0, 1);
  EXPECT_TRUE(red->isEqual(UIColor::redColor()));
  EXPECT_EQ(red->hash(), UIColor::redColor()->hash());
  EXPECT_FALSE(red->isEqual(UIColor::colorWithRed(1, 0, 0, 0.5)));
  EXPECT_FALSE(red->isEqual(UIColor::colorWithRed(1, 0, 1e-9, 1)));
  EXPECT_FALSE(red->isEqual(NSString::stringWithUTF8String("red")));

  // -0.0 and 0.0 compare equal, so equal colours must also hash equal even when a component's sign
  // bit differs.
  const auto negativeZero = UIColor::colorWithRed(-0.0, 0.5, 0.5, 1);
  const auto zero = UIColor::colorWithRed(0.0, 0.5, 0.5, 1);
  EXPECT_TRUE(negativeZero->isEqual(zero));
  EXPECT_EQ(negativeZero->hash(), zero->hash());
}

// ---- Hex colours ----

TEST(HexColorCodec, ParsesEveryForm) {
  // Expected components are the bytes divided by 255; short forms double each digit, so "#F008"
  // reads as FF, 00, 00, 88.
  struct Case {
    const char* text;
    int r, g, b, a;  // bytes
  } cases[] = {
      {"#fff", 255, 255, 255, 255},       {"000", 0, 0, 0, 255},
      {"#F008", 255, 0, 0, 0x88},         {"#336699", 0x33, 0x66, 0x99, 255},
      {"336699", 0x33, 0x66, 0x99, 255},  {"#33669980", 0x33, 0x66, 0x99, 0x80},
      {"#aBcDeF", 0xAB, 0xCD, 0xEF, 255}, {"#ABCDEF00", 0xAB, 0xCD, 0xEF, 0},
  };
  for (const Case& c : cases) {
    const auto color = UIColor::colorWithHexString(c.text);
    // ASSERT keeps a null colour from being dereferenced by the checks below.
    ASSERT_TRUE(color) << c.text;
    EXPECT_DOUBLE_EQ(color->red(), c.r / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color->green(), c.g / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color->blue(), c.b / 255.0) << c.text;
    EXPECT_DOUBLE_EQ(color->alpha(), c.a / 255.0) << c.text;
  }
}

TEST(HexColorCodec, RejectsEverythingElse) {
  // Refused: digit counts other than 3, 4, 6 or 8, non-hex digits, whitespace on either side, a
  // doubled '#', signs, a 0x prefix, colour names and a non-ASCII byte.
  for (const char* text : {"", "#", "#1", "#12", "#12345", "#1234567", "#123456789", "#GGGGGG", "#12345g", " #fff",
                           "#fff ", "##fff", "#+12345", "0x1234", "#-12", "red", "#ff\xff"}) {
    EXPECT_FALSE(HexColorCodec::colorFromHex(text)) << '"' << text << '"';
  }
  // The explicit length keeps the NUL inside the text, so the parser sees six characters after
  // '#', one of them NUL, and must refuse the text rather than stop at the NUL.
  EXPECT_FALSE(HexColorCodec::colorFromHex(std::string("#ff\0fff", 7)));
}

TEST(HexColorCodec, FormatsAndRoundTrips) {
  struct Case {
    Ref<UIColor> color;
    // nullopt marks a colour that has no hex form.
    std::optional<std::string> hex;
  } cases[] = {
      {UIColor::redColor(), "#FF0000"},
      {UIColor::systemBlueColor(), "#007AFF"},
      {UIColor::clearColor(), "#00000000"},
      {UIColor::colorWithRed(1, 0, 0, 0.5), "#FF000080"},        // 127.5 rounds up
      {UIColor::colorWithRed(0.2, 0.4, 0.6, 0.999), "#336699"},  // alpha rounds to opaque
      {UIColor::colorWithRed(1.2, 0, 0, 1), std::nullopt},       // extended range
      {UIColor::colorWithRed(0, -0.1, 0, 1), std::nullopt},
      {UIColor::colorWithRed(0, 0, 0, 1.5), std::nullopt},
      {UIColor::colorWithRed(NAN, 0, 0, 1), std::nullopt},
  };
  // The alpha digits appear only when the alpha byte is below 255; components outside 0 to 1, or
  // NaN, give nullopt instead of being clamped.
  for (const Case& c : cases) EXPECT_EQ(c.color->hexString(), c.hex) << c.color->description();

  // Short forms come back long and upper case.
  EXPECT_EQ(UIColor::colorWithHexString("#abc")->hexString(), "#AABBCC");
  // The trailing f makes the alpha FF, so it is dropped like any opaque alpha.
  EXPECT_EQ(UIColor::colorWithHexString("abcf")->hexString(), "#AABBCC");
  EXPECT_EQ(UIColor::colorWithHexString("#abcd")->hexString(), "#AABBCCDD");

  // Every byte survives text -> colour -> text -> colour.
  for (int v = 0; v < 256; ++v) {
    // Every byte value appears once in each channel, with green running opposite to the others, so
    // byte to component to byte must be exact and the parsed colour must be isEqual to the
    // original.
    const auto color = UIColor::colorWithRed(v / 255.0, (255 - v) / 255.0, v / 255.0, v / 255.0);
    const auto hex = color->hexString();
    ASSERT_TRUE(hex) << v;
    const auto back = UIColor::colorWithHexString(*hex);
    ASSERT_TRUE(back) << *hex;
    EXPECT_TRUE(back->isEqual(color)) << *hex;
    EXPECT_EQ(back->hexString(), hex);
  }
}

// ---- Fonts ----

TEST(UIFont, FindsFacesByPostScriptFullAndFamilyName) {
  // Lookup accepts a PostScript name, a full name or a family name, and fontName always reports
  // the PostScript name of the face it found.
  const auto bold = UIFont::fontWithName("DejaVuSans-Bold", 14);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->fontName(), "DejaVuSans-Bold");
  EXPECT_EQ(bold->familyName(), "DejaVu Sans");
  EXPECT_EQ(bold->pointSize(), 14);

  const auto byFullName = UIFont::fontWithName("DejaVu Sans Bold", 14);
  ASSERT_TRUE(byFullName);
  EXPECT_EQ(byFullName->fontName(), "DejaVuSans-Bold");
  // A family name stands for its regular face, not its light or condensed ones.
  const auto byFamily = UIFont::fontWithName("DejaVu Sans", 10);
  ASSERT_TRUE(byFamily);
  EXPECT_EQ(byFamily->fontName(), "DejaVuSans");

  // An unknown name, an empty name, a name in the wrong case, or a negative or NaN size gives no
  // font.
  EXPECT_FALSE(UIFont::fontWithName("NoSuchFont-Regular", 12));
  EXPECT_FALSE(UIFont::fontWithName("", 12));
  EXPECT_FALSE(UIFont::fontWithName("dejavusans", 12));  // names are exact
  EXPECT_FALSE(UIFont::fontWithName("DejaVuSans", -1));
  EXPECT_FALSE(UIFont::fontWithName("DejaVuSans", NAN));
}

TEST(UIFont, SystemFontsAndMetrics) {
  // The system font resolves to DejaVuSans here, yet its familyName is the SystemFamilyName
  // constant, not the face's own family.
  const auto font = UIFont::systemFontOfSize(17);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->familyName(), UIFont::SystemFamilyName);
  EXPECT_EQ(font->fontName(), "DejaVuSans");
  EXPECT_GT(font->ascender(), 0);
  EXPECT_LT(font->descender(), 0);
  // The line height covers at least ascender minus the negative descender, and stays below twice
  // the point size.
  EXPECT_GE(font->lineHeight(), font->ascender() - font->descender());
  EXPECT_LT(font->lineHeight(), 17 * 2);

  // Metrics scale with the point size.
  const auto twice = font->fontWithSize(34);
  EXPECT_EQ(twice->familyName(), UIFont::SystemFamilyName);
  // 34 is exactly twice 17, and EXPECT_DOUBLE_EQ on every metric shows the metrics are linear in
  // the point size.
  EXPECT_DOUBLE_EQ(twice->lineHeight(), 2 * font->lineHeight());
  EXPECT_DOUBLE_EQ(twice->ascender(), 2 * font->ascender());
  EXPECT_DOUBLE_EQ(twice->descender(), 2 * font->descender());

  EXPECT_EQ(UIFont::boldSystemFontOfSize(12)->fontName(), "DejaVuSans-Bold");
  EXPECT_EQ(UIFont::italicSystemFontOfSize(12)->fontName(), "DejaVuSans-Oblique");
  // Weights pick faces: semibold maps to Bold, medium to the regular face, thin to ExtraLight.
  EXPECT_EQ(UIFont::systemFontOfSize(12, UIFontWeightSemibold)->fontName(), "DejaVuSans-Bold");
  EXPECT_EQ(UIFont::systemFontOfSize(12, UIFontWeightMedium)->fontName(), "DejaVuSans");
  EXPECT_EQ(UIFont::systemFontOfSize(12, UIFontWeightThin)->fontName(), "DejaVuSans-ExtraLight");
  EXPECT_FALSE(UIFont::systemFontOfSize(-3));
}

// The system font equals the same face named directly even though their familyName values differ,
// so equality and hash rest on the face and size; a different size or face makes fonts unequal.
TEST(UIFont, EqualityByNameAndSize) {
  const auto system = UIFont::systemFontOfSize(12);
  const auto named = UIFont::fontWithName("DejaVuSans", 12);
  EXPECT_TRUE(system->isEqual(named));
  EXPECT_EQ(system->hash(), named->hash());
  EXPECT_FALSE(system->isEqual(system->fontWithSize(13)));
  EXPECT_FALSE(system->isEqual(UIFont::boldSystemFontOfSize(12)));
  // The description writes the size with two decimals.
  EXPECT_NE(system->description().find("font-size: 12.00pt"), std::string::npos);
}

TEST(UIFont, FamilyLists) {
  // familyNames is sorted; a family's face names come back in the order shown, and an unknown
  // family gives an empty list rather than an error.
  const auto families = UIFont::familyNames();
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans Mono"), families.end());
  EXPECT_EQ(UIFont::fontNamesForFamilyName("DejaVu Sans Mono"),
            (std::vector<std::string>{"DejaVuSansMono", "DejaVuSansMono-Bold", "DejaVuSansMono-BoldOblique",
                                      "DejaVuSansMono-Oblique"}));
  EXPECT_TRUE(UIFont::fontNamesForFamilyName("No Such Family").empty());
}

// The faces of a folder of font files, read through a cache file.
using FontFaceCache = TempFolderTest;

// Builds a folder of two real faces, one in a subfolder under a name with a tab, plus a .ttf file
// that is no font and a .txt file; only the two real faces may appear in a scan.
TEST_F(FontFaceCache, ServesUnchangedFilesRereadsChangedOnesAndRebuildsABrokenCache) {
  const fs::path fonts = folder / "fonts";
  const fs::path dejavu = "/usr/share/fonts/truetype/dejavu";
  fs::create_directories(fonts / "sub");
  fs::copy_file(dejavu / "DejaVuSerif.ttf", fonts / "Serif.ttf");
  fs::copy_file(dejavu / "DejaVuSansMono.ttf", fonts / "sub" / "Mono\tTab.ttf");  // escaped in the cache
  write("fonts/Broken.ttf", "not a font");
  write("fonts/notes.txt", "not a font file name");
  // The Caches folder does not exist yet, so facesUnder has to create it: later writes into it go
  // through write, which creates no folders.
  const std::string cache = (folder / "Caches" / "faces.cache").string();
  FontRegistry& registry = FontRegistry::shared();
  // Flattens each face into one line of names, path relative to the font folder, face index,
  // metrics and style flags, so whole scans compare with a single EXPECT_EQ.
  auto describe = [&](const std::vector<FontRegistry::FaceInfo>& faces) {
    std::vector<std::string> lines;
    for (const auto& f : faces)
      lines.push_back(f.postScriptName + "|" + f.familyName + "|" + f.styleName + "|" +
                      fs::relative(f.path, fonts).string() + "#" + std::to_string(f.index) + "|" +
                      std::to_string(f.unitsPerEm) + "," + std::to_string(f.ascender) + "," +
                      std::to_string(f.descender) + "," + std::to_string(f.lineHeight) + (f.bold ? ",bold" : "") +
                      (f.italic ? ",italic" : ""));
    return lines;
  };

  const auto read0 = describe(registry.facesUnder(fonts.string(), cache));
  // The first scan reads every file and gives Serif.ttf's face first, then the subfolder's.
  ASSERT_EQ(read0.size(), 2u);
  // Only the names and path are pinned here, since the metric values are not fixed by the test.
  EXPECT_EQ(read0[0].substr(0, read0[0].find("|Serif.ttf")), "DejaVuSerif|DejaVu Serif|Book");
  EXPECT_EQ(read0[1].substr(0, read0[1].find('#')), "DejaVuSansMono|DejaVu Sans Mono|Book|sub/Mono\tTab.ttf");
  // The first scan must have written the cache file.
  const std::string built = read(cache);
  ASSERT_FALSE(built.empty());

  // Unchanged files come from the cache: names altered in it show.
  std::string doctored = built;
  // Names sit in the cache as tab-separated fields; replacing both family names with "Cached"
  // shows which results came from the cache instead of the font files.
  for (std::string name : {"\tDejaVu Serif\t", "\tDejaVu Sans Mono\t"})
    doctored.replace(doctored.find(name), name.size(), "\tCached\t");
  write("Caches/faces.cache", doctored);
  const auto cached = describe(registry.facesUnder(fonts.string(), cache));
  ASSERT_EQ(cached.size(), 2u);
  // 14 and 18 are the lengths of "|DejaVu Serif|" and "|DejaVu Sans Mono|", so each expected line
  // is the first scan's line with only the family swapped.
  EXPECT_EQ(cached[0], std::string(read0[0]).replace(read0[0].find("|DejaVu Serif|"), 14, "|Cached|"));
  EXPECT_EQ(cached[1], std::string(read0[1]).replace(read0[1].find("|DejaVu Sans Mono|"), 18, "|Cached|"));
  EXPECT_EQ(read(cache), doctored);  // nothing changed, nothing written

  // A file with another modification time is read again.
  fs::last_write_time(fonts / "Serif.ttf", fs::last_write_time(fonts / "Serif.ttf") + std::chrono::seconds(1));
  const auto reread = describe(registry.facesUnder(fonts.string(), cache));
  ASSERT_EQ(reread.size(), 2u);
  EXPECT_EQ(reread[0], read0[0]);
  EXPECT_EQ(reread[1], cached[1]);
  // The expected content of a cache built from scratch: the cache as rewritten after the reread,
  // with the one remaining "\tCached\t" (8 characters) put back to the real family.
  std::string rebuilt = read(cache);  // as it stands, less the name still altered
  rebuilt.replace(rebuilt.find("\tCached\t"), 8, "\tDejaVu Sans Mono\t");

  // A broken cache is never trusted, in part or whole, and is rebuilt.
  const std::string header = built.substr(0, built.find('\n') + 1);
  // Broken forms: empty, binary junk with an embedded NUL, half the file, the file without its
  // last byte, a valid header over a malformed line, a line-end field "1" turned into "300", and a
  // different first line; the variants built from doctored still carry "Cached", so any line
  // trusted from them would show in the result.
  for (const std::string& broken :
       {std::string(), std::string("\xff\xfe\0garbage", 10), built.substr(0, built.size() / 2),
        built.substr(0, built.size() - 1), header + "file\tx\n",
        std::string(doctored).replace(doctored.find("\t1\n") + 1, 1, "300"),
        "zendry font faces 0" + doctored.substr(header.size() - 1)}) {
    write("Caches/faces.cache", broken);
    // Each broken cache must give exactly the first scan's faces and leave the cache
    // byte-identical to a fresh build.
    EXPECT_EQ(describe(registry.facesUnder(fonts.string(), cache)), read0) << broken.substr(0, 40);
    EXPECT_EQ(read(cache), rebuilt);
  }

  // A removed file's faces go; a cache that cannot be written costs nothing but time.
  fs::remove(fonts / "Serif.ttf");
  EXPECT_EQ(describe(registry.facesUnder(fonts.string(), cache)), std::vector<std::string>{read0[1]});
  EXPECT_EQ(describe(registry.facesUnder(fonts.string(), (fonts / "Broken.ttf" / "cache").string())),
            std::vector<std::string>{read0[1]});
}

// Measuring in a monospaced face, where every line is a multiple of one
// character's width.
class UIFontMeasuring : public ::testing::Test {
 protected:
  // ASSERTs in SetUp end the test early when the face is missing; w, one character's advance, is
  // the unit for every expected width.
  void SetUp() override {
    font = UIFont::fontWithName("DejaVuSansMono", 20);
    ASSERT_TRUE(font);
    w = font->sizeOfString("a").width;
    ASSERT_GT(w, 0);
  }
  // A maxWidth of 0 means no wrapping; chars counts character widths on the widest line and lines
  // counts line heights, with EXPECT_NEAR allowing for the rounding of summed advances.
  void expectSize(const std::string& text, CGFloat maxWidth, double chars, int lines) {
    const CGSize size = font->sizeOfString(text, maxWidth);
    EXPECT_NEAR(size.width, chars * w, 1e-9) << '"' << text << "\" in " << maxWidth / w;
    EXPECT_DOUBLE_EQ(size.height, lines * font->lineHeight()) << '"' << text << "\" in " << maxWidth / w;
  }
  Ref<UIFont> font;
  CGFloat w = 0;
};

TEST_F(UIFontMeasuring, OneLine) {
  // Empty text measures as zero, not as one empty line.
  EXPECT_EQ(font->sizeOfString(""), CGSizeZero);
  expectSize("abcd", 0, 4, 1);
  expectSize("aaa bbb ccc", 0, 11, 1);
  expectSize("aaa bbb ccc", 1000 * w, 11, 1);
  // "é" takes two UTF-8 bytes but is one character, so "héllo" is 5 widths.
  expectSize("h\xC3\xA9llo", 0, 5, 1);  // characters, not bytes
  // Width grows with the text and with the point size.
  EXPECT_DOUBLE_EQ(font->fontWithSize(40)->sizeOfString("abcd").width, 2 * font->sizeOfString("abcd").width);
}

TEST_F(UIFontMeasuring, WrapsOnSpacesAndInsideLongWords) {
  // Limits at half-character multiples keep the checks off exact boundaries: 7.5w fits "aaa bbb"
  // (7) but not " ccc".
  expectSize("aaa bbb ccc", 7.5 * w, 7, 2);    // "aaa bbb" / "ccc"
  expectSize("aaa bbb ccc", 3 * w, 3, 3);      // each word alone
  // "aaa" fits 5w and the three spaces after it are dropped at the break, so the widest line is 3.
  expectSize("aaa   bbb", 5 * w, 3, 2);        // spaces at the break take no room
  expectSize("aaaaaaaaaa", 4.5 * w, 4, 3);     // 4 + 4 + 2
  // "aa" fits on its own line, then the ten-letter word is cut into 4 + 4 + 2, making 4 lines of
  // width at most 4.
  expectSize("aa aaaaaaaaaa", 4.5 * w, 4, 4);  // "aa" then the long word cut
  expectSize("a", 0.1 * w, 1, 1);              // one character always fits a line
}

TEST_F(UIFontMeasuring, NewlinesBreakLines) {
  // Two newlines give three lines, the middle one empty, and the widest is "bb".
  expectSize("a\n\nbb", 0, 2, 3);
  // A trailing newline adds no line, yet a lone newline still counts as one line of zero width.
  expectSize("abc\n", 0, 3, 1);
  expectSize("\n", 0, 0, 1);
  // "aaa bbb" wraps at 5w into two lines, and the newline starts a third for "cc".
  expectSize("aaa bbb\ncc", 5 * w, 3, 3);
}

TEST(UIFont, MeasuringBadTextAndKerning) {
  const auto font = UIFont::systemFontOfSize(20);
  // Broken UTF-8 measures as replacement characters.
  const CGSize broken = font->sizeOfString("\xff\xfe\xc3");
  EXPECT_GT(broken.width, 0);
  EXPECT_DOUBLE_EQ(broken.height, font->lineHeight());
  // The kerned pair is narrower than its letters apart.
  EXPECT_LT(font->sizeOfString("AV").width, font->sizeOfString("A").width + font->sizeOfString("V").width);
}

// A kept measure gives each text the size a fresh one gives it, whatever
// changed since the text measured before: keys typed and taken back at the
// end (across the points where the lines' state is kept), a change inside,
// a paste over everything, broken UTF-8 that the next key completes, line
// breaks, a kerned pair split by the edit, and lines that wrap.
TEST(MeasuredText, AKeptMeasureGivesEachTextItsFreshSize) {
  // The face is looked up by the font's PostScript name so MeasuredText can be driven with the
  // same face, size and line height the font uses.
  const auto font = UIFont::systemFontOfSize(17);
  ASSERT_TRUE(font);
  const auto face = FontRegistry::shared().faceNamed(font->fontName());
  ASSERT_TRUE(face);
  std::string words;
  for (int i = 0; i < 30; ++i) words += "AVAWAY To ";
  // Each text edits the one before: characters added, an incomplete UTF-8 sequence that the next
  // text completes, and newlines.
  std::vector<std::string> texts = {"", "A", "AV", "AV\xC3", "AV\xC3\xA9", "AV\xC3\xA9\n", "AV\xC3\xA9\n\nx y"};
  // The lengths step across 64 and 128 while growing, jump to 300, then shrink back across the
  // same points; the cuts also split "AVAWAY" pairs.
  for (size_t length : {64, 127, 128, 129, 300, 129, 128, 63}) texts.push_back(words.substr(0, length));
  texts.push_back(words.substr(0, 128) + "\n" + words.substr(128));
  texts.push_back("x" + words);
  texts.push_back(words + "\xF0\x9F\x98");
  texts.push_back(words + "\xF0\x9F\x98\x80 \n");
  texts.push_back(std::string(200, ' '));
  MeasuredText kept;
  // kept sees every text at every width in order, so each call follows a different text or width,
  // and its size must equal a fresh measure exactly.
  for (const std::string& text : texts) {
    for (CGFloat width : {0.0, 20.0, 100.0, 5000.0}) {
      const CGSize fresh = MeasuredText().size(face, font->pointSize(), font->lineHeight(), text, width);
      EXPECT_EQ(kept.size(face, font->pointSize(), font->lineHeight(), text, width), fresh)
          << '"' << text << "\" in " << width;
    }
  }
  // The same text in another face is measured again; a font measures
  // long texts through kept measures, at its own size.
  const auto mono = UIFont::fontWithName("DejaVuSansMono", 34);
  ASSERT_TRUE(mono);
  const auto monoFace = FontRegistry::shared().faceNamed(mono->fontName());
  const CGSize monoSize = MeasuredText().size(monoFace, 34, mono->lineHeight(), words, 0);
  kept.size(face, 34, mono->lineHeight(), words, 0);
  EXPECT_EQ(kept.size(monoFace, 34, mono->lineHeight(), words, 0), monoSize);
  // The two faces really measure differently, so a stale result would have failed the check above.
  EXPECT_NE(monoSize, MeasuredText().size(face, 34, mono->lineHeight(), words, 0));
  // The loop alternates the two fonts for two rounds, so repeated calls, and calls after the other
  // font's, must keep giving each font's fresh size.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(mono->sizeOfString(words), monoSize);
    EXPECT_EQ(font->sizeOfString(words), MeasuredText().size(face, 17, font->lineHeight(), words, 0));
  }
}

// ---- Font registration ----

class FontRegistryTest : public TempFolderTest {
 protected:
  // The file of the face that currently answers for name, or an empty string when no face does.
  static std::string installedPath(const std::string& name) {
    const auto face = FontRegistry::shared().faceNamed(name);
    return face ? face->info().path : std::string();
  }
};

TEST_F(FontRegistryTest, RegistersAndUnregistersAFontFile) {
  FontRegistry& registry = FontRegistry::shared();
  const std::string installed = installedPath("DejaVuSansMono");
  ASSERT_FALSE(installed.empty());
  // A byte copy of the installed file, so registration adds a second file with the same face.
  const std::string copy = write("Copy.ttf", read(installed));

  Ref<NSError> error;
  // Success returns the PostScript names of the file's faces and leaves the error null.
  EXPECT_EQ(registry.registerFontFile(copy, &error), std::vector<std::string>{"DejaVuSansMono"});
  EXPECT_FALSE(error);
  // The registered file now answers for the name.
  EXPECT_EQ(installedPath("DejaVuSansMono"), fs::path(copy).lexically_normal().string());
  const auto font = UIFont::fontWithName("DejaVuSansMono", 12);
  ASSERT_TRUE(font);

  // Registering the same file again, or another file with the same face, fails.
  EXPECT_TRUE(registry.registerFontFile(copy, &error).empty());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FontRegistry::AlreadyRegistered);
  // Clearing the error makes the next ASSERT prove that the second failure set it anew.
  error = nullptr;
  // A different file with a face name already taken fails with DuplicatedName.
  EXPECT_TRUE(registry.registerFontFile(write("Second.ttf", read(installed)), &error).empty());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FontRegistry::DuplicatedName);

  // Unregistering succeeds once and then reports false; afterwards the installed file answers for
  // the name again.
  EXPECT_TRUE(registry.unregisterFontFile(copy));
  EXPECT_FALSE(registry.unregisterFontFile(copy));
  EXPECT_EQ(installedPath("DejaVuSansMono"), installed);
  // A font made from the removed file keeps working.
  EXPECT_GT(font->sizeOfString("abc").width, 0);
  fs::remove(copy);
  EXPECT_GT(font->sizeOfString("abc").width, 0);
}

// Each bad path must fail with the expected code in ErrorDomain: missing, a folder, empty, text,
// or a font cut to 64 bytes; cases[3] is reused afterwards without an error pointer.
TEST_F(FontRegistryTest, BrokenAndMissingFilesGiveErrors) {
  FontRegistry& registry = FontRegistry::shared();
  const std::string installed = installedPath("DejaVuSans");
  struct Case {
    std::string path;
    long long code;
  } cases[] = {
      {(folder / "missing.ttf").string(), FontRegistry::FileNotFound},
      {folder.string(), FontRegistry::FileNotFound},  // a folder is not a file
      {write("empty.ttf", ""), FontRegistry::InvalidFontData},
      {write("text.ttf", "this is not a font at all"), FontRegistry::InvalidFontData},
      {write("truncated.ttf", read(installed).substr(0, 64)), FontRegistry::InvalidFontData},
  };
  for (const Case& c : cases) {
    Ref<NSError> error;
    EXPECT_TRUE(registry.registerFontFile(c.path, &error).empty()) << c.path;
    ASSERT_TRUE(error) << c.path;
    EXPECT_EQ(error->domain(), FontRegistry::ErrorDomain);
    EXPECT_EQ(error->code(), c.code) << c.path;
    // A failed registration leaves nothing behind to unregister.
    EXPECT_FALSE(registry.unregisterFontFile(c.path));
  }
  // Without an error out-parameter the failure is still reported by the result.
  EXPECT_TRUE(registry.registerFontFile(cases[3].path).empty());
}

// ---- Images ----

// A 3x2 image with distinct, partly transparent pixels.
Ref<UIImage> sampleImage() {
  // RGBA bytes, four per pixel and row by row, 3 x 2 x 4 = 24 bytes; pixel (1, 1) starts at byte
  // 16.
  auto pixels = std::make_shared<UIImage::Pixels>(UIImage::Pixels{
      255, 0,  0,  255, 0,  255, 0,  255, 0,   0,   255, 255,  //
      10,  20, 30, 0,   40, 50,  60, 128, 255, 255, 255, 1,
  });
  return std::make_shared<UIImage>(3, 2, std::move(pixels));
}

TEST(UIImage, PNGRoundTripKeepsEveryPixel) {
  const auto image = sampleImage();
  const auto png = image->PNGRepresentation();
  ASSERT_TRUE(png);
  // Bytes 1 to 3 of the PNG signature spell "PNG".
  EXPECT_EQ(png->bytes().substr(1, 3), "PNG");
  const auto decoded = UIImage::imageWithData(png);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixelWidth(), 3);
  EXPECT_EQ(decoded->pixelHeight(), 2);
  EXPECT_EQ(decoded->size(), CGSizeMake(3, 2));
  // The fully transparent pixel keeps its colour 10, 20, 30 through encoding and decoding, so
  // nothing is premultiplied along the way.
  EXPECT_EQ(decoded->pixels(), image->pixels());
  EXPECT_EQ(decoded->pixelAt(1, 1), (UIImage::Pixel{40, 50, 60, 128}));
  // Coordinates outside the image give transparent black instead of failing.
  EXPECT_EQ(decoded->pixelAt(3, 0), (UIImage::Pixel{0, 0, 0, 0}));
  EXPECT_EQ(decoded->pixelAt(0, -1), (UIImage::Pixel{0, 0, 0, 0}));

  // A scale of 2 halves the point size: 3 / 2 = 1.5 and 2 / 2 = 1.
  const auto atScale = UIImage::imageWithData(png, 2);
  EXPECT_EQ(atScale->scale(), 2);
  EXPECT_EQ(atScale->size(), CGSizeMake(1.5, 1));
}

TEST(UIImage, JPEGRoundTripIsClose) {
  // The fill bytes are 0.2, 0.4 and 0.6 times 255, that is 51, 102 and 153; JPEG is lossy, so each
  // may drift by 4, while alpha stays 255.
  const auto image = UIImage::imageWithSize({8, 8}, UIColor::colorWithRed(0.2, 0.4, 0.6, 1));
  const auto decoded = UIImage::imageWithData(image->JPEGRepresentation(0.9));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), CGSizeMake(8, 8));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const auto p = decoded->pixelAt(x, y);
      EXPECT_NEAR(p[0], 51, 4);
      EXPECT_NEAR(p[1], 102, 4);
      EXPECT_NEAR(p[2], 153, 4);
      EXPECT_EQ(p[3], 255);
    }
  }
  // Quality matters: a detailed image shrinks at low quality.
  auto noise = std::make_shared<UIImage::Pixels>(64 * 64 * 4);
  for (size_t i = 0; i < noise->size(); ++i) (*noise)[i] = static_cast<uint8_t>((i * 7919) % 251);
  const UIImage detailed(64, 64, std::move(noise));
  EXPECT_LT(detailed.JPEGRepresentation(0.1)->length(), detailed.JPEGRepresentation(1)->length());
}

TEST(UIImage, BadDataGivesNone) {
  const std::string png = sampleImage()->PNGRepresentation()->bytes();
  // A PNG whose header claims 100000 x 100000 pixels.
  std::string huge = png.substr(0, 33);
  for (int offset : {16, 20}) {
    huge[offset] = 0, huge[offset + 1] = 0x01, huge[offset + 2] = char(0x86), huge[offset + 3] = char(0xA0);
  }
  // Also refused: empty data, text, the signature alone, cut streams, half a file and 1000 zero
  // bytes.
  for (const std::string& bytes : {std::string(), std::string("garbage"), png.substr(0, 8), png.substr(0, 40),
                                   png.substr(0, png.size() / 2), huge, std::string(1000, '\0')}) {
    EXPECT_FALSE(UIImage::imageWithData(NSData::dataWithBytes(bytes))) << bytes.size() << " bytes";
  }
  EXPECT_FALSE(UIImage::imageWithData(nullptr));
}

TEST(UIImage, FilledImagesAndResizing) {
  // 3 x 2 points at scale 2 are 6 x 4 pixels; the last pixel holds 0.5 x 255 = 127.5 rounded to
  // 128 in green and alpha, with the colour not premultiplied.
  const auto image = UIImage::imageWithSize({3, 2}, UIColor::colorWithRed(1, 0.5, 0, 0.5), 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 6);
  EXPECT_EQ(image->pixelHeight(), 4);
  EXPECT_EQ(image->size(), CGSizeMake(3, 2));
  EXPECT_EQ(image->pixelAt(5, 3), (UIImage::Pixel{255, 128, 0, 128}));
  // Extended components are clamped to what a pixel holds.
  EXPECT_EQ(UIImage::imageWithSize({1, 1}, UIColor::colorWithRed(1.5, -1, 0, 1))->pixelAt(0, 0),
            (UIImage::Pixel{255, 0, 0, 255}));

  // The resized image keeps scale 2, so 1.5 x 1 points are 3 x 2 pixels.
  const auto smaller = image->imageByResizingToSize({1.5, 1});
  ASSERT_TRUE(smaller);
  EXPECT_EQ(smaller->scale(), 2);
  EXPECT_EQ(smaller->pixelWidth(), 3);
  EXPECT_EQ(smaller->pixelHeight(), 2);
  EXPECT_EQ(smaller->pixelAt(2, 1), (UIImage::Pixel{255, 128, 0, 128}));  // a flat colour stays flat
  const auto larger = image->imageByResizingToSize({10, 20});
  ASSERT_TRUE(larger);
  EXPECT_EQ(larger->size(), CGSizeMake(10, 20));

  // Refused: a zero side, a side under one pixel, negative, NaN or infinite sizes, and a million
  // by a million.
  for (CGSize bad : {CGSizeMake(0, 5), CGSizeMake(5, 0.1), CGSizeMake(-3, 3), CGSizeMake(NAN, 3), CGSizeMake(1e6, 1e6),
                     CGSizeMake(INFINITY, 1)}) {
    EXPECT_FALSE(image->imageByResizingToSize(bad)) << bad.width << "x" << bad.height;
    EXPECT_FALSE(UIImage::imageWithSize(bad, UIColor::redColor())) << bad.width << "x" << bad.height;
  }
}

// Whether an image has an alpha channel follows its source format and fill, and resizing, the
// rendering mode, grayscale and flipping must keep it.
TEST(UIImage, TheAlphaChannelFollowsTheSourceNotThePixels) {
  const auto fixture = [](const char* name) {
    return UIImage::imageWithContentsOfFile(std::string(VX_FIXTURES_DIR) + "/images/" + name);
  };
  // A JPEG decoded from an opaque fill, which carries no alpha channel.
  const auto opaqueJpeg =
      UIImage::imageWithData(UIImage::imageWithSize({4, 4}, UIColor::blueColor())->JPEGRepresentation(0.8));
  const struct {
    const char* source;
    Ref<UIImage> image;
    bool hasAlphaChannel;
  } cases[] = {
      {"PNG, colour with alpha, every pixel opaque", fixture("opaque-rgba.png"), true},
      {"PNG, grey with alpha, every pixel opaque", fixture("opaque-grey-alpha.png"), true},
      {"PNG, colour without alpha", fixture("rgb.png"), false},
      {"JPEG", opaqueJpeg, false},
      {"PNG of a translucent picture", UIImage::imageWithData(sampleImage()->PNGRepresentation()), true},
      {"opaque fill", UIImage::imageWithSize({2, 2}, UIColor::redColor()), false},
      {"translucent fill", UIImage::imageWithSize({2, 2}, UIColor::colorWithRed(1, 0, 0, 0.5)), true},
      {"no fill", UIImage::imageWithSize({2, 2}, nullptr), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    ASSERT_TRUE(c.image);
    EXPECT_EQ(c.image->hasAlphaChannel(), c.hasAlphaChannel);
    EXPECT_EQ(c.image->imageByResizingToSize({1, 1})->hasAlphaChannel(), c.hasAlphaChannel);
    EXPECT_EQ(c.image->imageWithRenderingMode(UIImageRenderingMode::AlwaysOriginal)->hasAlphaChannel(),
              c.hasAlphaChannel);
    EXPECT_EQ(UIImageFilters::grayscale(c.image.get())->hasAlphaChannel(), c.hasAlphaChannel);
    EXPECT_EQ(UIImageFilters::horizontallyFlipped(c.image.get())->hasAlphaChannel(), c.hasAlphaChannel);
    // Filters about transparency give an alpha channel, even at full opacity.
    EXPECT_TRUE(UIImageFilters::withOpacity(c.image.get(), 1)->hasAlphaChannel());
    EXPECT_TRUE(UIImageFilters::rotated(c.image.get(), 30)->hasAlphaChannel());
  }
  // A sampled fixture pixel is fully opaque, so the channel expected above comes from the file's
  // format, not from its pixels.
  EXPECT_EQ(fixture("opaque-rgba.png")->pixelAt(1, 1), (UIImage::Pixel{250, 250, 250, 255}));
}

// A new rendering mode shares the same Pixels object, so nothing is copied, while isEqual is
// identity: neither that image nor a decoded copy with equal pixels equals the original.
TEST(UIImage, RenderingModeSharesPixelsAndIdentityIsEquality) {
  const auto image = sampleImage();
  EXPECT_EQ(image->renderingMode(), UIImageRenderingMode::Automatic);
  const auto templated = image->imageWithRenderingMode(UIImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(templated->renderingMode(), UIImageRenderingMode::AlwaysTemplate);
  EXPECT_EQ(&templated->pixels(), &image->pixels());
  EXPECT_EQ(templated->size(), image->size());
  EXPECT_TRUE(image->isEqual(image));
  EXPECT_FALSE(image->isEqual(templated));
  EXPECT_FALSE(image->isEqual(UIImage::imageWithData(image->PNGRepresentation())));
  // Pixels that do not fill the stated size are refused, not read past.
  EXPECT_THROW(UIImage(2, 2, std::make_shared<UIImage::Pixels>(12)), BrokenInvariant);
  EXPECT_THROW(UIImage(0, 1, std::make_shared<UIImage::Pixels>()), BrokenInvariant);
  EXPECT_THROW(UIImage(1, 1, nullptr), BrokenInvariant);
}

class UIImageFiles : public TempFolderTest {
 protected:
  // The bundle path is put back before the folder is removed, so the shared path is not left
  // pointing into a deleted folder.
  void TearDown() override {
    UIImage::setMainBundlePath(previousBundle);
    TempFolderTest::TearDown();
  }
  // Captured when the fixture is built, before the test body changes the path.
  std::string previousBundle = UIImage::mainBundlePath();
};

TEST_F(UIImageFiles, LoadsFilesAndNamedImages) {
  const std::string png = sampleImage()->PNGRepresentation()->bytes();
  const std::string path = write("icon.png", png);
  // Present only as an @2x file, so imageNamed("logo") must find it and give scale 2.
  write("logo@2x.png", png);
  write("broken.png", "not a png");

  const auto fromFile = UIImage::imageWithContentsOfFile(path);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(fromFile->pixels(), sampleImage()->pixels());
  EXPECT_FALSE(UIImage::imageWithContentsOfFile((folder / "none.png").string()));
  EXPECT_FALSE(UIImage::imageWithContentsOfFile(folder.string()));

  UIImage::setMainBundlePath(folder.string());
  const auto icon = UIImage::imageNamed("icon");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->scale(), 1);
  // While the first image is held, the same name gives the same object; the name also works with
  // its extension.
  EXPECT_EQ(UIImage::imageNamed("icon"), icon);  // the same object while held
  ASSERT_TRUE(UIImage::imageNamed("icon.png"));

  const auto logo = UIImage::imageNamed("logo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->scale(), 2);
  // Scale 2 halves the 3 x 2 pixels to 1.5 x 1 points.
  EXPECT_EQ(logo->size(), CGSizeMake(1.5, 1));

  // A missing name, broken data, an empty name and names reaching outside the bundle all give no
  // image.
  for (const char* name : {"missing", "broken", "", "../icon", "/etc/hostname"}) {
    EXPECT_FALSE(UIImage::imageNamed(name)) << name;
  }
  // Another bundle finds nothing of the old one.
  UIImage::setMainBundlePath((folder / "elsewhere").string());
  EXPECT_FALSE(UIImage::imageNamed("icon"));
}

// ---- Base64 ----

TEST(Base64, StandardVectors) {
  // Each case checks encoding, decoding, and decoding with the padding removed, so padding is
  // optional when reading.
  struct Case {
    const char* bytes;
    const char* text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Base64::encode(c.bytes), c.text);
    EXPECT_EQ(Base64::decode(c.text), c.bytes) << c.text;
    std::string unpadded = c.text;
    std::erase(unpadded, '=');
    EXPECT_EQ(Base64::decode(unpadded), c.bytes) << unpadded;
  }
  // CR and LF between groups are skipped.
  EXPECT_EQ(Base64::decode("Zm9v\r\nYmFy\n"), "foobar");

  std::string everyByte;
  for (int i = 0; i < 256; ++i) everyByte += static_cast<char>(i);
  // The bytes 0 to 5 encode to "AAECAwQF"; all 256 byte values must survive a round trip.
  EXPECT_EQ(Base64::encode(everyByte).substr(0, 8), "AAECAwQF");
  EXPECT_EQ(Base64::decode(Base64::encode(everyByte)), everyByte);
}

TEST(Base64, RejectsGarbage) {
  // Refused: a final group of one character, wrong padding counts, padding in the middle, padded
  // groups joined together, padding alone, characters outside the standard alphabet including '-'
  // and '_', non-ASCII bytes and a data URL, which this layer does not strip.
  for (const char* text : {"Z", "Zm9vY", "Zg=", "Zg===", "Zm9=v", "Zg==Zg==", "=", "====", "Zm9v!", "Zm-v", "Zm_v",
                           "\xff\xff\xff\xff", "data:image/png;base64,Zm9v"}) {
    EXPECT_FALSE(Base64::decode(text)) << text;
  }
}

// The default format is PNG, shown by the leading Base64 of the PNG signature.
TEST(ImageBase64Codec, RoundTripsImages) {
  const auto image = sampleImage();
  const auto text = ImageBase64Codec::encode(*image);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->substr(0, 4), "iVBO");  // the PNG signature

  const auto decoded = ImageBase64Codec::decode(*text);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels(), image->pixels());

  std::string unpadded = *text;
  std::erase(unpadded, '=');
  // Accepted forms: a data URL whose "data:" and ";base64," are matched case-insensitively, text
  // without padding, and bare text.
  for (const std::string& form : {"data:image/png;base64," + *text, "DATA:image/png;BASE64," + unpadded, unpadded}) {
    const auto again = ImageBase64Codec::decode(form);
    ASSERT_TRUE(again) << form.substr(0, 30);
    EXPECT_EQ(again->pixels(), image->pixels());
  }

  // JPEG output decodes back with a red channel close to 255, allowing for lossy compression.
  const auto jpeg =
      ImageBase64Codec::encode(*UIImage::imageWithSize({4, 4}, UIColor::redColor()), ImageBase64Codec::Format::JPEG);
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->substr(0, 4), "/9j/");  // the JPEG signature
  const auto fromJpeg = ImageBase64Codec::decode(*jpeg);
  ASSERT_TRUE(fromJpeg);
  EXPECT_NEAR(fromJpeg->pixelAt(2, 2)[0], 255, 4);
}

// Refused: empty text, invalid Base64, valid Base64 that is no image, a non-image media type, a
// data URL without ";base64", the prefix with no payload, and half of a valid PNG's text.
TEST(ImageBase64Codec, RejectsTextThatIsNoImage) {
  const std::string png = *ImageBase64Codec::encode(*sampleImage());
  for (const std::string& text :
       {std::string(), std::string("not base64 at all!"), std::string("Zm9vYmFy"), "data:text/plain;base64," + png,
        "data:image/png," + png, std::string("data:image/png;base64"), png.substr(0, png.size() / 2)}) {
    EXPECT_FALSE(ImageBase64Codec::decode(text)) << text.substr(0, 40);
  }
}

}  // namespace

}  // namespace GraphicsTests
