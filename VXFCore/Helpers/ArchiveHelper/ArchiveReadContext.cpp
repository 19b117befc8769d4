#include "VXFCore/Helpers/ArchiveHelper/ArchiveReadContext.h"

#include <algorithm>
#include <vector>

#include "Platform/Foundation/NSDictionary.h"
#include "VXFCore/Helpers/JSON/JSONRead.h"

namespace {

struct Reading {
  const NSDictionary* json;
  std::string key;
  bool archived;  // an archived object, where key paths start
};

// The objects being read on this thread, outermost first. Building one
// archived object may read another (a screen reads its functions); each
// starts a key path of its own.
thread_local std::vector<Reading> readings;

// ", in VXView VXView_B at VXViewController_1/rootVXView/subviews/0": the
// class and unique id of the object being read (those it has), and its key
// path from the archived object when it is nested in one.
std::string location() {
  const NSDictionary& json = *readings.back().json;
  const std::string* className = JSONRead::text(json, "class");
  const std::string* uniqueId = JSONRead::text(json, "uniqueId");
  std::string where = ", in ";
  if (className && uniqueId) where += *className + " " + *uniqueId;
  else if (className) where += "a " + *className;
  else where += uniqueId ? *uniqueId : "an object";
  auto archived = std::find_if(readings.rbegin(), readings.rend(), [](const Reading& r) { return r.archived; }).base();
  if (archived != readings.begin() && archived != readings.end()) {
    where += " at " + std::prev(archived)->key;
    for (auto it = archived; it != readings.end(); ++it) where += "/" + it->key;
  }
  return where;
}

}  // namespace

ArchiveReadContext::Frame::Frame(const NSDictionary& json, std::string_view key, bool archived) {
  readings.push_back({&json, std::string(key), archived});
}

ArchiveReadContext::Frame::~Frame() { readings.pop_back(); }

bool ArchiveReadContext::isReading() { return !readings.empty(); }

void ArchiveReadContext::failOnKey(const std::string& report, std::string_view key) {
  if (!isReading()) fatalError(report);
  throw ArchiveReadError(report + " under \"" + std::string(key) + "\"" + location());
}

void ArchiveReadContext::rethrowLocated() {
  try {
    throw;
  } catch (const ArchiveReadError&) { throw; } catch (const BrokenInvariant& error) {
    throw ArchiveReadError(error.message() + location());
  }
}
