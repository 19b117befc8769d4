#pragma once
// Every model can be a mail composer's delegate: the composer's result
// runs the model's function of the matching "Mail Compose Screen
// Protocol" interface with the composer, which then stays on screen until
// the function dismisses it; without such a function the composer is
// dismissed, animated.
#include "Platform/Foundation/NSError.h"
#include "VXFCore/Models/VXModel/VXModel.h"

class MFMailComposeViewController;

struct VXModelMFMailComposeViewControllerDelegate {
  /// A result outside 0..3 is a broken invariant.
  static void mailComposeControllerDidFinish(VXModel* model, Ref<MFMailComposeViewController> controller,
                                             NSInteger result, Ref<NSError> error);

  static void declareRuntimeFace(objc::ClassDeclaration<VXModel>& d);
};
