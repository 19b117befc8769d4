/*
 * Makes a request's URL, cache policy and time-out readable through the runtime by selector name.
 */
#include "Platform/Foundation/NSURLRequest.h"

#include "Platform/Runtime/ClassDeclaration.h"

void NSURLRequest::declareRuntimeFace(objc::ClassDeclaration<NSURLRequest>& d) {
  d.method("URL", &NSURLRequest::URL);
  d.method("cachePolicy", &NSURLRequest::cachePolicy);
  d.method("timeoutInterval", &NSURLRequest::timeoutInterval);
}
