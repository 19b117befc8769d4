#pragma once
// The image filters: instance methods that the filter facility adds to
// UIImage. Each leaves its image unchanged and answers a new one of the
// same scale; colours are 8-bit, alpha kept unless the filter is about
// it (opacity, mask, rotation, reflection: its image then has an alpha
// channel, else the image's own says whether it has one). Values and
// biases are fractions of full intensity (0.1 adds a tenth), angles are
// degrees counter-clockwise, heights are points.
//
//   brightenedImageWithValue:      adds the value to red, green and blue
//   contrastAdjustedImageWithValue: scales each channel's distance from
//                                   mid-grey by 1 + value
//   edgeDetectedImageWithBias:     Laplacian edges, plus the bias
//   embossedImageWithBias:         emboss kernel around mid-grey, plus the
//                                  bias
//   gammaCorrectedImageWithValue:  c' = c^(1/value); a value not above 0
//                                  leaves the colours as they are
//   grayscaleImage, invertedImage, sepiaImage
//   imageWithOpacityValue:         alpha times the value (held in 0..1)
//   sharpenedImageWithBias:        sharpen kernel, plus the bias
//   unsharpenedImageWithBias:      unsharp mask (the image plus its
//                                  difference from a blur), plus the bias
//   gaussianBlurredImageWithBias:  3x3 Gaussian blur, plus the bias
//   maskedImageWithImage:          alpha times the mask's luminance and
//                                  alpha, the mask stretched to the image
//   rotatedImageInDegrees:         rotated about its centre onto a canvas
//                                  holding all of it, transparent around
//   verticallyFlippedImage, horizontallyFlippedImage
//   reflectionImageWithHeight:startOpacity:endOpacity:
//                                  the bottom rows (height held within the
//                                  image) mirrored, their opacity running
//                                  from the first value at the top to the
//                                  second
//   autoEnhancedImage              colours stretched to the full range
//   redEyeCorrectedImage           strongly red pixels lose their red cast
#include <optional>

#include "Platform/UIKit/UIImage.h"

/// Each operation as the runtime calls it: on the image, with its number
/// objects (none counts as 0, or as 1 for the gamma and the opacity).
struct UIImageFilters {
  using Value = std::optional<double>;

  static Ref<UIImage> brightened(UIImage* image, Value value);
  static Ref<UIImage> contrastAdjusted(UIImage* image, Value value);
  static Ref<UIImage> edgeDetected(UIImage* image, Value bias);
  static Ref<UIImage> embossed(UIImage* image, Value bias);
  static Ref<UIImage> gammaCorrected(UIImage* image, Value value);
  static Ref<UIImage> grayscale(UIImage* image);
  static Ref<UIImage> inverted(UIImage* image);
  static Ref<UIImage> withOpacity(UIImage* image, Value opacity);
  static Ref<UIImage> sepia(UIImage* image);
  static Ref<UIImage> sharpened(UIImage* image, Value bias);
  static Ref<UIImage> unsharpened(UIImage* image, Value bias);
  static Ref<UIImage> gaussianBlurred(UIImage* image, Value bias);
  /// No mask: an unchanged copy.
  static Ref<UIImage> masked(UIImage* image, Ref<UIImage> mask);
  static Ref<UIImage> rotated(UIImage* image, Value degrees);
  static Ref<UIImage> verticallyFlipped(UIImage* image);
  static Ref<UIImage> horizontallyFlipped(UIImage* image);
  static Ref<UIImage> reflection(UIImage* image, NSInteger height, float startOpacity, float endOpacity);
  static Ref<UIImage> autoEnhanced(UIImage* image);
  static Ref<UIImage> redEyeCorrected(UIImage* image);

  /// The nineteen selectors on UIImage.
  static void declareRuntimeFace(objc::ClassDeclaration<UIImage>& d);
};
