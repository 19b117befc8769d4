#pragma once
// The share sheet for user functions: one image, one text or one file
// (a file URL of a path, which need not exist yet) offered over a screen,
// with an optional block told whether the user carried out an activity.
//
// Each method makes one share sheet and presents it, animated, from the
// screen's own controller. The file-path method with a block does so on a
// later turn of the main queue; the others before they return. A screen or
// item that is none presents nothing (logged).
#include <functional>
#include <string>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIActivityViewController.h"
#include "Platform/UIKit/UIImage.h"

template <class T> class VXClassDeclaration;
class VXViewController;

struct UIActivityViewControllerVXFMethodsFoundation {
  using CompletedBlock = std::function<void(Ref<NSNumber> completed)>;

  static void classInitImage(Ref<VXViewController> screen, Ref<UIImage> image);
  static void classInitString(Ref<VXViewController> screen, Ref<NSString> text);
  static void classInitFilePath(Ref<VXViewController> screen, std::string path);
  static void classInitImageWithCompleteBlock(Ref<VXViewController> screen, Ref<UIImage> image,
                                              CompletedBlock completeBlock);
  static void classInitStringWithCompleteBlock(Ref<VXViewController> screen, Ref<NSString> text,
                                               CompletedBlock completeBlock);
  static void classInitFilePathWithCompleteBlock(Ref<VXViewController> screen, std::string path,
                                                 CompletedBlock completeBlock);

  /// Makes and presents a share sheet of the one item.
  static void present(const Ref<VXViewController>& screen, const id& item, const CompletedBlock& completeBlock);

  /// The described methods.
  static void declareRuntimeFace(VXClassDeclaration<UIActivityViewController>& d);
};
