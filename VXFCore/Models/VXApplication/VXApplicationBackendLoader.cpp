/*
 * Keeps one process-wide loader in a function-local static; setLoader replaces it and each
 * applicationNeedsBackend call runs it only when one is set.
 */
#include "VXFCore/Models/VXApplication/VXApplicationBackendLoader.h"

#include <utility>

namespace {

VXApplicationBackendLoader::Loader& loader() {
  static VXApplicationBackendLoader::Loader made;
  return made;
}

}  // namespace

void VXApplicationBackendLoader::setLoader(Loader given) { loader() = std::move(given); }

void VXApplicationBackendLoader::applicationNeedsBackend() {
  if (loader()) loader()();
}
