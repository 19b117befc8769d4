#pragma once
// What the plugin views' tests share: views made in code or read from the
// plugins fixture app, described methods run as the interpreter runs them,
// an application that runs, and event actions that record their firing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/UIKit/UIWindow.h"
#include "VXFCore/Models/EventAction/EventAction.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"
#include "VXFCore/Models/VXApplication/VXApplication.h"
#include "VXFCore/Models/VXModel/VXModel.h"
#include "tests/TestFolder.h"
#include "tests/TestScopes.h"
#include "tests/VXFCore/TestSupport.h"

/// A view of class V made in code with a frame.
template <class V> Ref<V> viewWithFrame(CGRect frame = {{0, 0}, {200, 40}}) {
  auto view = std::make_shared<V>();
  view->initWithFrame(frame);
  return view;
}

/// A view of class V read from an archive.
template <class V> Ref<V> viewFromArchive(const Ref<NSDictionary>& archive) {
  auto view = std::make_shared<V>();
  view->initWithJSONDictionary(archive);
  return view;
}

/// The archive of the plugins fixture app's view with that unique id (a
/// child of its one screen's root view).
inline Ref<NSDictionary> fixtureView(const std::string& uniqueId) {
  std::ifstream file(std::string(VX_FIXTURES_DIR) + "/apps/plugins/VXApplication.bundle/app.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  auto app = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text.str()));
  auto screens = cast<NSDictionary>(app->objectForKey("archivedViewControllersIndexer"));
  auto screen = cast<NSDictionary>(screens->objectForKey("VXViewController_PLUGINS"));
  auto root = cast<NSDictionary>(screen->objectForKey("rootVXView"));
  for (const id& child : *cast<NSArray>(root->objectForKey("subviews"))) {
    auto view = cast<NSDictionary>(child);
    if (cast<NSString>(view->objectForKey("uniqueId"))->UTF8String() == uniqueId) return view;
  }
  ADD_FAILURE() << "no view " << uniqueId << " in the plugins fixture";
  return nullptr;
}

/// The archive with one key changed (none: removed).
inline Ref<NSDictionary> withKey(const Ref<NSDictionary>& archive, const char* key, id value) {
  auto changed = NSMutableDictionary::dictionary();
  for (const auto& entry : *archive)
    if (cast<NSString>(entry.key)->UTF8String() != key) changed->setObject(entry.value, entry.key);
  if (value) changed->setObject(std::move(value), key);
  return changed;
}

/// What the described method `builder` of `cls` answers on `object`, run
/// through the invocation bridge as the interpreter runs it.
inline id invokeDescribed(const id& object, ObjCClass* cls, std::string_view builder, std::vector<id> arguments = {}) {
  return VXMethodInvocation::methodInvocationWithObject(object, describedMethod(cls, builder), std::move(arguments))
      ->invokeAndGetReturnedObject();
}

inline Ref<NSString> text(const std::string& value) { return NSString::stringWithUTF8String(value); }

/// An event action that notes each firing ("name in modelId") in a shared
/// list.
class RecordingAction : public EventAction {
  VX_OBJECT_NAMED(RecordingAction, EventAction, "PluginViewsTests.RecordingAction")
 public:
  static Ref<RecordingAction> make(std::string name, std::vector<std::string>& log) {
    auto action = std::make_shared<RecordingAction>();
    action->name_ = std::move(name);
    action->log_ = &log;
    return action;
  }
  void fireEventAction(const Ref<VXModel>& model, const std::optional<ExtraFireValues>&) override {
    log_->push_back(name_ + " in " + (model ? model->uniqueId() : std::string("nothing")));
  }

 private:
  std::string name_;
  std::vector<std::string>* log_ = nullptr;
};

/// The main loop on a manual clock and a current application that runs
/// (loaded into a window of its own) for as long as the scope lives.
class RunningApplication {
 public:
  RunningApplication() {
    VXApplication::setCurrent(application);
    application->loadApp(std::make_shared<UIWindow>());
  }
  ~RunningApplication() {
    if (application->isRunning()) application->stopRunning();
  }
  RunningApplication(const RunningApplication&) = delete;
  RunningApplication& operator=(const RunningApplication&) = delete;

  ManualMainLoop loop;

 private:
  ScopedTestFolder folder_{"vx-plugin-views"};
  ScopedDataRoot dataRoot_{folder_.path.string()};
  CurrentApplication previous_;

 public:
  const Ref<VXApplication> application = VXApplication::application();
};
