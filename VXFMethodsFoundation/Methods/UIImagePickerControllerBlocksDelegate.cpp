/*
 * Implements the block delegate. A process-wide list keeps generated delegates alive. A shared
 * finished_ flag lets each delegate run the app's block at most once, after which it dismisses the
 * picker and unlists itself. Registration exposes the two picker callbacks to the runtime under
 * their selector names and withholds the plain initialiser.
 */
#include "VXFMethodsFoundation/Methods/UIImagePickerControllerBlocksDelegate.h"

#include <algorithm>

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/FirstFailure.h"
#include "logging/Log.h"

using Delegate = UIImagePickerControllerBlocksDelegate;

// A function-local static, so the list is built on first use; each entry keeps its delegate alive
// until dismissPickerAndRemoveDelegate erases it.
std::vector<Ref<Delegate>>& Delegate::listed() {
  static std::vector<Ref<Delegate>> delegates;
  return delegates;
}

const std::vector<Ref<Delegate>>& Delegate::activeDelegates() { return listed(); }

// Moves both blocks into a fresh delegate; either block may be empty, and each callback checks
// before calling it.
Ref<Delegate> Delegate::delegateWithBlocks(SuccessBlock successBlock, CancelBlock cancelBlock) {
  auto delegate = std::make_shared<Delegate>();
  delegate->successBlock_ = std::move(successBlock);
  delegate->cancelBlock_ = std::move(cancelBlock);
  return delegate;
}

// Same as delegateWithBlocks, but the delegate is also appended to the list, which holds its own
// reference beside the one returned.
Ref<Delegate> Delegate::generateDelegate(SuccessBlock successBlock, CancelBlock cancelBlock) {
  auto delegate = delegateWithBlocks(std::move(successBlock), std::move(cancelBlock));
  listed().push_back(delegate);
  return delegate;
}

void Delegate::imagePickerControllerDidFinishPickingMediaWithInfo(const Ref<UIImagePickerController>& picker,
                                                                  const Ref<NSDictionary>& info) {
  // Both callbacks share finished_, so a finish after a cancel, or either callback a second time,
  // returns here.
  if (finished_) return;
  finished_ = true;
  auto keep = selfAs<Delegate>();  // unlisting must not end this call
  // With null info, or no UIImage under the original-image key, this is null and only the error is
  // logged; the edited image may be null and is still passed.
  auto original = info ? cast<UIImage>(info->objectForKey(UIImagePickerController::OriginalImage)) : nullptr;
  // The picker goes whatever the block did; its failure goes on after.
  FirstFailure::then(
      [&] {
        if (!original) VXFLog::log()->error("The picked media holds no image; the success block does not run");
        else if (successBlock_)
          successBlock_(original,
                        info ? cast<UIImage>(info->objectForKey(UIImagePickerController::EditedImage)) : nullptr);
      },
      [&] { dismissPickerAndRemoveDelegate(picker); });
}

void Delegate::imagePickerControllerDidCancel(const Ref<UIImagePickerController>& picker) {
  if (finished_) return;
  finished_ = true;
  auto keep = selfAs<Delegate>();
  FirstFailure::then(
      [&] {
        if (cancelBlock_) cancelBlock_();
      },
      [&] { dismissPickerAndRemoveDelegate(picker); });
}

// Finds this delegate by raw pointer among the listed Refs; a delegate made by delegateWithBlocks
// is not listed, so nothing is erased.
void Delegate::dismissPickerAndRemoveDelegate(const Ref<UIImagePickerController>& picker) {
  // A null picker skips the dismissal, but the delegate is still unlisted.
  if (picker) picker->dismissViewControllerAnimated(true, nullptr);
  auto& delegates = listed();
  if (auto it = std::ranges::find(delegates, this, &Ref<Delegate>::get); it != delegates.end()) delegates.erase(it);
}

// The delegate adopts both protocols because a picker's delegate is expected to conform to both
// UIImagePickerControllerDelegate and UINavigationControllerDelegate.
void Delegate::declareRuntimeFace(objc::ClassDeclaration<Delegate>& d) {
  d.withholds("init");  // made only with its arguments: no plain initialiser
  d.adopts("UIImagePickerControllerDelegate");
  d.adopts("UINavigationControllerDelegate");
  d.method("imagePickerController:didFinishPickingMediaWithInfo:",
           &Delegate::imagePickerControllerDidFinishPickingMediaWithInfo);
  d.method("imagePickerControllerDidCancel:", &Delegate::imagePickerControllerDidCancel);
}
