// The image filters on small images whose every pixel is known: what each
// operation computes, through the selectors the catalogue lists.
#include <gtest/gtest.h>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "Platform/UIKit/UIImage.h"
#include "VXFCore/Helpers/ArchiveHelper/NSClassFromStringVexluneSafe.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXMethod.h"

namespace ImageFilterTests {

namespace {

using Pixel = UIImage::Pixel;

/// An image of `width` columns from its pixels, row by row.
Ref<UIImage> imageOf(int width, std::vector<Pixel> pixels) {
  // Each pixel's four channels are appended in row order. The height is count / width in integer
  // division, so six pixels at width 2 give 3 rows.
  auto bytes = std::make_shared<UIImage::Pixels>();
  for (const Pixel& p : pixels) bytes->insert(bytes->end(), p.begin(), p.end());
  return std::make_shared<UIImage>(width, static_cast<int>(pixels.size()) / width, bytes);
}

// Reads back in the same row-by-row order imageOf takes, so results compare directly with literal
// pixel lists.
std::vector<Pixel> pixelsOf(const UIImage& image) {
  std::vector<Pixel> pixels;
  for (int y = 0; y < image.pixelHeight(); ++y)
    for (int x = 0; x < image.pixelWidth(); ++x) pixels.push_back(image.pixelAt(x, y));
  return pixels;
}

Ref<NSNumber> number(double value) { return NSNumber::numberWithDouble(value); }

// The nineteen rows must appear in this order. Each is an instance method returning a UIImage, and
// the display texts must match character for character, spellings as they stand.
TEST(ImageFilterCatalogue, NineteenInstanceMethodsWithTheirDisplayTexts) {
  ObjCClass* cls = NSClassFromStringVexluneSafe("UIImage");
  ASSERT_TRUE(cls && AvailableMethodsProtocol::conforms(cls));
  auto methods = AvailableMethodsProtocol::availableMethods(cls);
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"brightenedImageWithValue:", "Brigthen with Value"},
      {"contrastAdjustedImageWithValue:", "Contrast Adjustment with Value"},
      {"edgeDetectedImageWithBias:", "Edge Detection with Bias"},
      {"embossedImageWithBias:", "Emboss with Bias"},
      {"gammaCorrectedImageWithValue:", "Gamme Correction with Value"},
      {"grayscaleImage", "Get Grayscale"},
      {"invertedImage", "Get Inverted"},
      {"imageWithOpacityValue:", "with Opacity"},
      {"sepiaImage", "Sepia"},
      {"sharpenedImageWithBias:", "Sharpen with Bias"},
      {"unsharpenedImageWithBias:", "Unsharpen with Bias"},
      {"gaussianBlurredImageWithBias:", "Gaussian Blur with Bias"},
      {"maskedImageWithImage:", "Mask with Image"},
      {"rotatedImageInDegrees:", "Rotate in Degrees"},
      {"verticallyFlippedImage", "Vertical Flip"},
      {"horizontallyFlippedImage", "Horizontal Flip"},
      {"reflectionImageWithHeight:startOpacity:endOpacity:", "Reflected image with Height"},
      {"autoEnhancedImage", "AutoEnhance"},
      {"redEyeCorrectedImage", "Red Eye Correction"},
  };
  ASSERT_EQ(methods.size(), rows.size());
  // A one-pixel image used only to ask whether it answers each selector.
  auto image = imageOf(1, {{1, 2, 3, 255}});
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].first);
    EXPECT_EQ(methods[i]->methodUniqueIdentifier(), std::string("UIImage|") + rows[i].first);
    EXPECT_EQ(methods[i]->customDisplaySelector(), rows[i].second);
    EXPECT_FALSE(methods[i]->isClassMethod());
    EXPECT_EQ(methods[i]->returnMethodArgument()->argumentClass(), UIImage::staticClass());
    EXPECT_TRUE(image->respondsToSelector(rows[i].first));  // the facility answers every row
  }
}

// One filter call on the two-pixel source. width is the result's width, because a 90-degree
// rotation turns the row into a column.
struct Case {
  const char* name;
  std::function<Ref<UIImage>(const Ref<UIImage>&)> apply;
  int width;  // of the result
  std::vector<Pixel> expected;
};

TEST(ImageFilters, ComputeTheirPixelsAndLeaveTheImageUnchanged) {
  // Two pixels side by side: dark red, half-transparent light blue.
  const std::vector<Pixel> source = {{100, 20, 20, 255}, {150, 200, 250, 128}};
  // Builds an apply that captures the selector and arguments by value, so each case keeps its own
  // NSNumber.
  auto send = [](const char* selector, auto... arguments) {
    return [=](const Ref<UIImage>& image) { return objc::send<Ref<UIImage>>(image, selector, arguments...); };
  };
  // Worked numbers: brighten 0.2 adds 51 (0.2 × 255), so 100 becomes 151 and 250 is held at 255.
  // Grayscale 44 equals 0.299×100 + 0.587×20 + 0.114×20 = 43.92, rounded. Invert is 255 minus each
  // colour channel. Opacity 0.5 turns alpha 255 into 128 and 128 into 64. Alpha stays unchanged in
  // the other cases.
  const Case cases[] = {
      {"brighten", send("brightenedImageWithValue:", number(0.2)), 2, {{151, 71, 71, 255}, {201, 251, 255, 128}}},
      {"contrast", send("contrastAdjustedImageWithValue:", number(1)), 2, {{73, 0, 0, 255}, {173, 255, 255, 128}}},
      {"gamma 1 is a copy", send("gammaCorrectedImageWithValue:", number(1)), 2, source},
      {"gamma 0 is a copy", send("gammaCorrectedImageWithValue:", number(0)), 2, source},
      {"grayscale", send("grayscaleImage"), 2, {{44, 44, 44, 255}, {191, 191, 191, 128}}},
      {"invert", send("invertedImage"), 2, {{155, 235, 235, 255}, {105, 55, 5, 128}}},
      {"opacity", send("imageWithOpacityValue:", number(0.5)), 2, {{100, 20, 20, 128}, {150, 200, 250, 64}}},
      {"opacity held within 0..1", send("imageWithOpacityValue:", number(3)), 2, source},
      {"sepia", send("sepiaImage"), 2, {{58, 52, 41, 255}, {255, 232, 180, 128}}},
      {"horizontal flip", send("horizontallyFlippedImage"), 2, {source[1], source[0]}},
      {"vertical flip of one row", send("verticallyFlippedImage"), 2, source},
      {"rotate 90 stands the row up", send("rotatedImageInDegrees:", number(90)), 1, {source[1], source[0]}},
      {"rotate 180", send("rotatedImageInDegrees:", number(180)), 2, {source[1], source[0]}},
      {"auto enhance stretches to the full range",
       send("autoEnhancedImage"),
       2,
       {{89, 0, 0, 255}, {144, 200, 255, 128}}},
      {"red eye: only strongly red pixels change",
       [](const Ref<UIImage>& image) {
         // Builds its own image: a strongly red pixel beside a copy of the source's dark red one.
         // Only the first pixel's red drops, from 200 to 35.
         return objc::send<Ref<UIImage>>(imageOf(2, {{200, 40, 30, 255}, image->pixelAt(0, 0)}),
                                         "redEyeCorrectedImage");
       },
       2,
       {{35, 40, 30, 255}, source[0]}},
      {"blur of a flat image is flat",
       [](const Ref<UIImage>&) {
         // On a flat image every neighbour is equal, so the blur returns the same values.
         return objc::send<Ref<UIImage>>(imageOf(2, {{9, 9, 9, 255}, {9, 9, 9, 255}}),
                                         "gaussianBlurredImageWithBias:", number(0));
       },
       2,
       {{9, 9, 9, 255}, {9, 9, 9, 255}}},
      {"edges of a flat image are the bias",
       [](const Ref<UIImage>&) {
         // With no change between neighbours, only the bias is left: 0.5 × 255 = 127.5, which
         // becomes 128 in each colour channel while alpha stays 255.
         return objc::send<Ref<UIImage>>(imageOf(2, {{9, 9, 9, 255}, {9, 9, 9, 255}}),
                                         "edgeDetectedImageWithBias:", number(0.5));
       },
       2,
       {{128, 128, 128, 255}, {128, 128, 128, 255}}},
      {"mask: white keeps, black hides",
       [](const Ref<UIImage>& image) {
         // The mask's brightness scales alpha: under white the alpha is kept, and under black it
         // becomes 0 while the colour stays.
         auto mask = imageOf(2, {{255, 255, 255, 255}, {0, 0, 0, 255}});
         return objc::send<Ref<UIImage>>(image, "maskedImageWithImage:", mask);
       },
       2,
       {source[0], {150, 200, 250, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = imageOf(2, source);
    auto result = c.apply(image);
    ASSERT_TRUE(result);
    // Every filter returns a new image; the check on the last line shows the source's pixels are
    // never written.
    EXPECT_NE(result, image);
    EXPECT_EQ(result->pixelWidth(), c.width);
    EXPECT_EQ(pixelsOf(*result), c.expected);
    EXPECT_EQ(pixelsOf(*image), source);
  }
}

TEST(ImageFilters, SharpeningAndBlurringWorkAcrossAnEdge) {
  // A dark column beside a light one, three rows high.
  auto image = imageOf(2, {{0, 0, 0, 255},
                           {240, 240, 240, 255},
                           {0, 0, 0, 255},
                           {240, 240, 240, 255},
                           {0, 0, 0, 255},
                           {240, 240, 240, 255}});
  // In the middle row the dark side gets 60, a quarter of 240, and the light side keeps 180 = 240
  // - 60.
  auto blurred = objc::send<Ref<UIImage>>(image, "gaussianBlurredImageWithBias:", number(0));
  EXPECT_EQ(blurred->pixelAt(0, 1)[0], 60);  // a quarter of the light side bleeds in
  EXPECT_EQ(blurred->pixelAt(1, 1)[0], 180);
  // Sharpening pushes the two sides apart past the channel range, and the results are held at 0
  // and 255.
  auto sharp = objc::send<Ref<UIImage>>(image, "sharpenedImageWithBias:", number(0));
  EXPECT_EQ(sharp->pixelAt(0, 1)[0], 0);  // pushed apart, held in range
  EXPECT_EQ(sharp->pixelAt(1, 1)[0], 255);
  auto unsharp = objc::send<Ref<UIImage>>(image, "unsharpenedImageWithBias:", number(0));
  EXPECT_EQ(unsharp->pixelAt(0, 1)[0], 0);
  EXPECT_EQ(unsharp->pixelAt(1, 1)[0], 255);
  auto flat = imageOf(1, {{50, 50, 50, 255}});
  // A flat image has no slope, so emboss gives the middle grey 128 with alpha kept.
  EXPECT_EQ(objc::send<Ref<UIImage>>(flat, "embossedImageWithBias:", number(0))->pixelAt(0, 0),
            (Pixel{128, 128, 128, 255}));
  auto emboss = objc::send<Ref<UIImage>>(imageOf(1, {{0, 0, 0, 255}, {0, 0, 0, 255}, {40, 40, 40, 255}}),
                                         "embossedImageWithBias:", number(0));
  EXPECT_EQ(emboss->pixelAt(0, 1)[0], 208);  // lighter below: 128 + 2 x 40
}

// A height of 2 mirrors the bottom two rows, bottom row first. Opacity runs from the start value
// (alpha 255) to the end value (alpha 0).
TEST(ImageFilters, TheReflectionMirrorsTheBottomRowsWithFadingOpacity) {
  auto image = imageOf(1, {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255}});
  auto reflection =
      objc::send<Ref<UIImage>>(image, "reflectionImageWithHeight:startOpacity:endOpacity:", NSInteger{2}, 1.0f, 0.0f);
  EXPECT_EQ(pixelsOf(*reflection), (std::vector<Pixel>{{30, 0, 0, 255}, {20, 0, 0, 0}}));
  // A height beyond the image reflects all of it; none reflects one row.
  EXPECT_EQ(
      objc::send<Ref<UIImage>>(image, "reflectionImageWithHeight:startOpacity:endOpacity:", NSInteger{9}, 1.0f, 1.0f)
          ->pixelHeight(),
      3);
  // A negative height still gives a single reflected row.
  EXPECT_EQ(
      objc::send<Ref<UIImage>>(image, "reflectionImageWithHeight:startOpacity:endOpacity:", NSInteger{-4}, 1.0f, 1.0f)
          ->pixelHeight(),
      1);
}

}  // namespace

}  // namespace ImageFilterTests
