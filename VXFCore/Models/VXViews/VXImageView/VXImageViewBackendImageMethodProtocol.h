#pragma once
// The image view's described method that shows a record image, which the
// backend deliverable provides: it makes VXImageView adopt the runtime
// protocol "VXImageViewBackendImageMethodProtocol" and answer its class
// message "method_setBackendImage" with that one described method. The
// image view's "availableMethods" then ends with it; without the backend
// the entry is missing.
//
// A category of VXImageView in the core: it appends the entry to the list
// the image view's own declaration made, at the time the list is asked for.
#include "Platform/Runtime/ObjCRuntime.h"

class VXImageView;

struct VXImageViewBackendImageMethodProtocol {
  static ObjCProtocol* protocol() { return objc::protocol("VXImageViewBackendImageMethodProtocol"); }
  /// The class message answering the described method.
  static constexpr const char* method_setBackendImage = "method_setBackendImage";

  static void declareRuntimeFace(objc::ClassDeclaration<VXImageView>& d);
};
