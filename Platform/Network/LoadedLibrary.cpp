/*
 * Opens a library with dlopen and resolves entry points by name. The first failure, whether at
 * load or a missing name, stays in failure_, and later misses never overwrite it.
 */
#include "Platform/Network/LoadedLibrary.h"

#include <dlfcn.h>

LoadedLibrary::LoadedLibrary(std::string role, const char* file)
    : description_(std::move(role) + " " + file), handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
  if (!handle_) {
    const char* error = dlerror();
    failure_ = description_ + " could not be loaded" + (error ? std::string(": ") + error : std::string());
  }
}

void* LoadedLibrary::entryPoint(const char* name) {
  if (!handle_) return nullptr;
  // The search covers the libraries this one needs as well.
  void* address = dlsym(handle_, name);
  // A load failure leaves the handle null, so only a missing name can get here.
  if (!address && failure_.empty()) failure_ = description_ + " has no " + name;
  return address;
}
