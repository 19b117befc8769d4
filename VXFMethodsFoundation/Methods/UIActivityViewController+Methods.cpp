/*
 * Backs the six share-sheet user functions. Each public entry point forwards to present with its
 * item (an image, a text, or a file URL built from the path) and either no block or the caller's
 * block, and declareRuntimeFace registers those entry points under their selectors with argument
 * descriptions and one shared display name. present is the only place a sheet is built, so the
 * null checks and the completion mapping live there. Only the file-path variant with a block
 * defers its call to the main queue.
 */
#include "VXFMethodsFoundation/Methods/UIActivityViewController+Methods.h"

#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSURL.h"
#include "VXFCore/Models/Invocations/VXBlockMethodArgument.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionInterface.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "VXFCore/Models/VXViewController/VXViewController.h"
#include "logging/Log.h"

using ActivityMethods = UIActivityViewControllerVXFMethodsFoundation;

void ActivityMethods::present(const Ref<VXViewController>& screen, const id& item,
                              const CompletedBlock& completeBlock) {
  // A null screen or item logs and returns before any sheet exists. When both are null the message
  // names the screen, because the ternary picks "item" only when a screen is present.
  if (!screen || !item) {
    VXFLog::log()->error(std::string("The share sheet is not shown: no ") + (screen ? "item" : "screen") + " to share");
    return;
  }
  auto sheet = std::make_shared<UIActivityViewController>();
  // The sheet offers exactly the one item, wrapped in a one-element array; nullptr supplies no
  // application activities of its own.
  sheet->initWithActivityItems(NSArray::arrayWithObjects({item}), nullptr);
  // The handler is installed only when a block was given. It drops the activity type, returned
  // items and error, and passes the block just the completed flag, boxed as an NSNumber.
  if (completeBlock)
    sheet->setCompletionWithItemsHandler([completeBlock](std::string, bool completed, Ref<NSArray>, Ref<NSError>) {
      completeBlock(NSNumber::numberWithBool(completed));
    });
  // The sheet shows as a sheet on a phone: no popover to anchor.
  screen->viewController()->presentViewController(sheet, true, nullptr);
}

void ActivityMethods::classInitImage(Ref<VXViewController> screen, Ref<UIImage> image) {
  present(screen, image, nullptr);
}

void ActivityMethods::classInitString(Ref<VXViewController> screen, Ref<NSString> text) {
  present(screen, text, nullptr);
}

void ActivityMethods::classInitFilePath(Ref<VXViewController> screen, std::string path) {
  present(screen, NSURL::fileURLWithPath(path), nullptr);
}

void ActivityMethods::classInitImageWithCompleteBlock(Ref<VXViewController> screen, Ref<UIImage> image,
                                                      CompletedBlock completeBlock) {
  present(screen, image, completeBlock);
}

void ActivityMethods::classInitStringWithCompleteBlock(Ref<VXViewController> screen, Ref<NSString> text,
                                                       CompletedBlock completeBlock) {
  present(screen, text, completeBlock);
}

void ActivityMethods::classInitFilePathWithCompleteBlock(Ref<VXViewController> screen, std::string path,
                                                         CompletedBlock completeBlock) {
  // The closure runs after this function has returned, so it owns its captures: the screen and
  // path are moved in and the block is copied.
  DispatchQueue::main().async([screen = std::move(screen), path = std::move(path), completeBlock] {
    present(screen, NSURL::fileURLWithPath(path), completeBlock);
  });
}

// Each selector is bound to its static function and described with a builder key and an argument
// list in the order the function takes its parameters. All six carry the same display name held in
// shown.
void ActivityMethods::declareRuntimeFace(VXClassDeclaration<UIActivityViewController>& d) {
  d.keepsBuildersOffRuntime();  // reached through "availableMethods" only
  using A = VXMethodArgument;
  const std::string shown = "Present Activity Screen In Screen";
  // The argument makers are lambdas, so every description gets the result of its own factory call.
  auto screen = [] { return A::notNullClass(VXViewController::staticClass(), "Screen"); };
  auto image = [] { return A::notNullClass(UIImage::staticClass(), "Image"); };
  // The completion argument describes a block taking one non-null Bool named "Completed", which
  // matches the boxed flag that present passes to the block.
  auto completed = [] {
    auto interface = VXFunctionInterface::interfaceWithClass(
        VXModel::staticClass(), "Completed block", VXFunctionInterface::Arguments{A::notNullBool("Completed")});
    return VXBlockMethodArgument::blockMethodArgument(std::move(interface), false, "Completed block");
  };
  d.classMethod("classInitImageWithViewController:image:", &ActivityMethods::classInitImage)
      .described("method_classInit_image", {screen(), image()})
      .displayed(shown);
  d.classMethod("classInitStringWithViewController:string:", &ActivityMethods::classInitString)
      .described("method_classInit_string", {screen(), A::notNullNSStringClass("Text")})
      .displayed(shown);
  d.classMethod("classInitFilePathWithViewController:path:", &ActivityMethods::classInitFilePath)
      .described("method_classInit_filePath", {screen(), A::notNullNSStringClass("File path")})
      .displayed(shown);
  d.classMethod("classInitImageWithViewController:image:completeBlock:",
                &ActivityMethods::classInitImageWithCompleteBlock)
      .described("method_classInit_imageWithCompleteBlock", {screen(), image(), completed()})
      .displayed(shown);
  d.classMethod("classInitStringWithViewController:string:completeBlock:",
                &ActivityMethods::classInitStringWithCompleteBlock)
      .described("method_classInit_stringWithCompleteBlock", {screen(), A::notNullNSStringClass("Text"), completed()})
      .displayed(shown);
  d.classMethod("classInitFilePathWithViewController:path:completeBlock:",
                &ActivityMethods::classInitFilePathWithCompleteBlock)
      .described("method_classInit_filePathWithCompleteBlock",
                 {screen(), A::notNullNSStringClass("File Path"), completed()})
      .displayed(shown);
}
