/*
 * Keeps one root per thread as a stack threaded through the scopes: each constructor saves the
 * previous root and its destructor restores it, so scopes must end in reverse order.
 */
#include "VXFCore/Helpers/JSON/ReaderMadeJSON.h"

#include "Platform/Foundation/NSDictionary.h"

namespace {
thread_local const NSDictionary* currentRoot = nullptr;
}

ReaderMadeJSON::ReaderMadeJSON(const NSDictionary& root) : previous_(currentRoot) { currentRoot = &root; }

ReaderMadeJSON::~ReaderMadeJSON() { currentRoot = previous_; }

bool ReaderMadeJSON::isMemberOfRoot(const NSDictionary& value) {
  if (!currentRoot) return false;
  for (const NSDictionary::Entry& member : *currentRoot)
    if (member.value.get() == &value) return true;
  return false;
}
