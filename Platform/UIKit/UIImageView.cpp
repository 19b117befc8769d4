/*
 * Shows an image and loads one from a URL on a worker. setImageWithURL checks the scheme, stores a
 * fresh cancellation object in loading_, and runs fetchImage on the shared worker. Its completion
 * shows the result only if loading_ still holds that same object. setImageFromSource and new loads
 * cancel first, so an older result is dropped. showImage is where the shown image and its source
 * are replaced, and it requests new layout and display.
 */
#include "Platform/UIKit/UIImageView.h"

#include <cstdio>
#include <optional>

#include "Platform/Foundation/NSData.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Foundation/NSURL.h"
#include "Platform/Foundation/OutsideFile.h"
#include "Platform/Foundation/Worker.h"
#include "Platform/Network/HTTPFetch.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/UIKit/NSLayoutEnums.h"

namespace {

void logLoadFailure(const std::string& url, const std::string& failure) {
  std::fprintf(stderr, "UIImageView: no image from %s: %s\n", url.c_str(), failure.c_str());
}

/// What a load ends with: an image, or why there is none.
struct LoadResult {
  Ref<UIImage> image;
  std::string failure;
};

/// Fetches the image of a web URL, or reads the file of a file URL (given
/// as `filePath`: a regular file within the same size limit).
LoadResult fetchImage(const HTTPFetchRequest& request, const std::string& filePath,
                      const HTTPFetchCancellation& cancellation, int64_t maxPixelCount) {
  std::string bytes;
  // An empty path means a web fetch. A file read uses the same maxBodyBytes limit as the fetch
  // body.
  if (filePath.empty()) {
    HTTPFetchResult fetched = httpFetch(request, &cancellation);
    if (!fetched.ok()) return {nullptr, fetched.errorDescription};
    bytes = std::move(fetched.body);
  } else {
    std::string why;
    std::optional<std::string> contents = OutsideFile::contents(filePath, request.maxBodyBytes, why);
    if (!contents) return {nullptr, why};
    bytes = std::move(*contents);
  }
  // Decoded at scale 1, with the pixel limit passed to the decoder; a null result covers both
  // undecodable data and too many pixels.
  Ref<UIImage> image = UIImage::imageWithData(NSData::dataWithBytes(std::move(bytes)), 1, maxPixelCount);
  if (!image) return {nullptr, "the data is no image of at most " + std::to_string(maxPixelCount) + " pixels"};
  return {std::move(image), {}};
}

}  // namespace

void UIImageView::showImage(Ref<UIImage> image, std::string source) {
  image_ = std::move(image);
  imageSource_ = std::move(source);
  // The intrinsic size depends on the image, so layout must ask again.
  invalidateIntrinsicContentSize();
  setNeedsDisplay();
}

void UIImageView::setImage(Ref<UIImage> image) { setImageFromSource(std::move(image), {}); }

void UIImageView::setImageFromSource(Ref<UIImage> image, std::string source) {
  cancelImageRequest();
  showImage(std::move(image), std::move(source));
}

UIImageView::URLLoading& UIImageView::urlLoading() {
  // A function-local static shared by every image view; changes affect only loads started
  // afterwards.
  static URLLoading settings;
  return settings;
}

void UIImageView::setImageWithURL(const Ref<NSURL>& url, Ref<UIImage> placeholder, URLLoadCompletion completion) {
  if (!url) return;
  cancelImageRequest();
  if (placeholder) showImage(std::move(placeholder), "placeholder");
  const std::string text = url->absoluteString();
  const Ref<NSString> scheme = url->scheme();
  const std::string schemeText = scheme ? scheme->UTF8String() : "";
  if (schemeText != "http" && schemeText != "https" && schemeText != "file") {
    logLoadFailure(text, "only http, https and file URLs are loaded");
    if (completion) completion(nullptr, "unsupported URL");
    return;
  }
  // Copied, so changing the settings during a load does not alter it.
  const URLLoading limits = urlLoading();
  HTTPFetchRequest request;
  request.url = text;
  request.timeoutSeconds = limits.timeoutSeconds;
  request.maxBodyBytes = limits.maxBytes;
  auto cancellation = std::make_shared<HTTPFetchCancellation>();
  // The identity stored here is what the completion compares against to tell a current load from a
  // superseded one.
  loading_ = cancellation;
  // A file is read as any file from outside is, not through the fetch: a
  // named pipe would hold the worker for ever.
  std::string filePath;
  if (schemeText == "file" && url->path()) filePath = url->path()->UTF8String();
  // Shared by the worker job, which fills it, and the completion, which reads it.
  auto result = std::make_shared<LoadResult>();
  // A weak reference, so a pending load does not keep the view alive; the completion returns if
  // the view is gone.
  WeakRef<UIImageView> weakSelf = std::static_pointer_cast<UIImageView>(self());
  Worker::shared().run(
      [request = std::move(request), filePath, cancellation, result, maxPixels = limits.maxPixelCount] {
        *result = fetchImage(request, filePath, *cancellation, maxPixels);
      },
      [weakSelf, cancellation, result, text, completion = std::move(completion)](std::exception_ptr) {
        Ref<UIImageView> view = weakSelf.lock();
        if (!view || view->loading_ != cancellation) return;  // gone or superseded
        // Cleared before showing, so isLoadingImage is false once the result is in.
        view->loading_.reset();
        if (result->image) view->showImage(result->image, text);
        else logLoadFailure(text, result->failure);
        // Called whether or not an image came back; on failure the image is null and failure says
        // why.
        if (completion) completion(result->image, result->failure);
      });
}

void UIImageView::cancelImageRequest() {
  if (!loading_) return;
  loading_->cancel();
  // Reset after cancelling, so the stale completion fails its identity check and isLoadingImage
  // turns false.
  loading_.reset();
}

CGSize UIImageView::intrinsicContentSize() const {
  return image_ ? image_->size() : CGSize{UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
}

void UIImageView::declareRuntimeFace(objc::ClassDeclaration<UIImageView>& d) {
  d.property("image", &UIImageView::image, &UIImageView::setImage);
  d.method("imageSource", &UIImageView::imageSource);
  d.method("cancelImageRequest", &UIImageView::cancelImageRequest);
}
