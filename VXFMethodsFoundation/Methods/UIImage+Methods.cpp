/*
 * Registers the image filter methods by selector alone, each given a display name and described as
 * returning a non-null UIImage. withNumber covers the filters that take one non-null number, and
 * plain covers those that take none. Masking (which takes another image) and reflection (which
 * takes an Int height and two Float opacities) are written out in full because their arguments fit
 * neither helper.
 */
#include "VXFMethodsFoundation/Methods/UIImage+Methods.h"

#include "VXFCore/Models/Invocations/VXClassDeclaration.h"

void UIImageVXFMethodsFoundation::declareRuntimeFace(VXClassDeclaration<UIImage>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  ObjCClass* image = UIImage::staticClass();
  // result is a factory, so every description gets its own result argument from its own call.
  auto result = [image] { return A::notNullClassMethodArgument(image); };
  const auto withNumber = [&](const char* builder, const char* shown, const char* selector) {
    d.described(builder, selector, {A::notNullNSNumberClass()}, result()).displayed(shown);
  };
  const auto plain = [&](const char* builder, const char* shown, const char* selector) {
    d.described(builder, selector, {}, result()).displayed(shown);
  };
  withNumber("method_brighten", "Brigthen with Value", "brightenedImageWithValue:");
  withNumber("method_contrastAdjustment", "Contrast Adjustment with Value", "contrastAdjustedImageWithValue:");
  withNumber("method_edgeDetection", "Edge Detection with Bias", "edgeDetectedImageWithBias:");
  withNumber("method_emboss", "Emboss with Bias", "embossedImageWithBias:");
  withNumber("method_gammaCorrection", "Gamme Correction with Value", "gammaCorrectedImageWithValue:");
  plain("method_grayscale", "Get Grayscale", "grayscaleImage");
  plain("method_invert", "Get Inverted", "invertedImage");
  withNumber("method_opacity", "with Opacity", "imageWithOpacityValue:");
  plain("method_sepia", "Sepia", "sepiaImage");
  withNumber("method_sharpen", "Sharpen with Bias", "sharpenedImageWithBias:");
  withNumber("method_unsharpen", "Unsharpen with Bias", "unsharpenedImageWithBias:");
  withNumber("method_gaussianBlur", "Gaussian Blur with Bias", "gaussianBlurredImageWithBias:");
  d.described("method_masking", "maskedImageWithImage:", {A::notNullClassMethodArgument(image)}, result())
      .displayed("Mask with Image");
  withNumber("method_rotateDegrees", "Rotate in Degrees", "rotatedImageInDegrees:");
  plain("method_verticalFlip", "Vertical Flip", "verticallyFlippedImage");
  plain("method_horizontalFlip", "Horizontal Flip", "horizontallyFlippedImage");
  // The arguments follow the selector: the height as an Int, then the start and end opacities as
  // Floats.
  d.described("method_reflect", "reflectionImageWithHeight:startOpacity:endOpacity:",
              {A::notNullInt(), A::notNullFloat(), A::notNullFloat()}, result())
      .displayed("Reflected image with Height");
  plain("method_autoEnhance", "AutoEnhance", "autoEnhancedImage");
  plain("method_redEyeCorrection", "Red Eye Correction", "redEyeCorrectedImage");
}
