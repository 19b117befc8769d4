// What the providers of described methods show the runtime: the builders of
// their catalogues are no messages, so the interpreter reaches them only
// through "availableMethods". The request parameter's builders are the one
// exception: its "availableMethods" sends them to the class. Their own inner
// steps are no messages either.
//
// The walk takes every registered class and, on each, the selectors of its
// own that a declaration of the foundation methods or of this library
// added: the libraries' own classes and the categories they add to the
// platform's and the core's classes. A method is traced to its library by
// where its declaration's code lies, so no list of names is kept here.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Platform/Runtime/ObjCClass.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/API/VXAPIRequestParameter.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "VXFCore/Models/VXViews/VXView/VXView.h"
#include "VXFCore/VXFCoreRegistration.h"
#include "VXFMethodsFoundation/VXFMethodsFoundationRegistration.h"
#include "VXFPlugins/VXFPluginsRegistration.h"
#include "tests/RuntimeFaceTable.h"

namespace ProviderFacesTests {

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// The shared library whose code holds the function (its load address), or
/// none.
const void* libraryOf(void (*function)()) {
  Dl_info info;
  if (!function || !dladdr(reinterpret_cast<const void*>(function), &info)) return nullptr;
  return info.dli_fbase;
}

struct Added {
  ObjCClass* cls;
  std::string selector;
  bool classMethod;
  std::string text() const { return (classMethod ? "+[" : "-[") + cls->name() + " " + selector + "]"; }
};

/// Each selector that a class shows as its own and that a declaration in
/// one of the libraries added, over every registered class.
std::vector<Added> selectorsAddedBy(const std::set<const void*>& libraries) {
  std::vector<Added> added;
  for (ObjCClass* cls : objc::registeredClasses()) {
    for (const std::string& selector : cls->ownClassSelectors())
      if (libraries.contains(libraryOf(cls->classMethod(selector)->declaration)))
        added.push_back({cls, selector, true});
    for (const std::string& selector : cls->ownInstanceSelectors())
      if (libraries.contains(libraryOf(cls->instanceMethod(selector)->declaration)))
        added.push_back({cls, selector, false});
  }
  return added;
}

TEST(ProviderFaces, NoProviderShowsItsBuildersButTheRequestParameter) {
  const void* foundation = libraryOf(&registerVXFMethodsFoundation);
  const void* plugins = libraryOf(&registerVXFPlugins);
  ASSERT_TRUE(foundation && plugins);
  // Each is a library of its own, apart from the core whose builders the
  // runtime sees.
  ASSERT_NE(foundation, libraryOf(&registerVXFCore));
  ASSERT_NE(plugins, libraryOf(&registerVXFCore));

  std::set<std::string> classes;
  std::vector<std::string> shown, parameterBuilders;
  for (const Added& added : selectorsAddedBy({foundation, plugins})) {
    classes.insert(added.cls->name());
    if (!added.selector.starts_with("method_")) continue;
    // A view class (the plugin views) keeps the view base's shape, whose
    // builders are messages.
    if (added.cls->isSubclassOfClass(VXView::staticClass())) continue;
    if (added.classMethod && added.cls == VXAPIRequestParameter::staticClass())
      parameterBuilders.push_back(added.selector);
    else shown.push_back(added.text());
  }
  EXPECT_THAT(shown, IsEmpty());
  EXPECT_THAT(parameterBuilders,
              ElementsAre("method_getName", "method_getIsRequired", "method_getParameterTypeClassString",
                          "method_getParameterDescription", "method_setParameterDescription",
                          "method_setParameterTypeClassName", "method_setIsRequired", "method_setName"));
  // The walk reached both libraries' own classes and their categories on a
  // platform class and on a core class.
  for (const char* name : {"VXFMethodsFoundation.CryptoMethodsHelper", "NSDate", "VXFPlugins.VPLContacts", "AVPlayer",
                           "VXModel", "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel"})
    EXPECT_TRUE(classes.contains(name)) << name;
}

TEST(ProviderFaces, ProvidersKeepTheirOwnStepsOff) {
  using RuntimeFaceTable::Row;
  RuntimeFaceTable::expectRows({
      // The image picker's pairing of its delegate method with the protocol a
      // screen must adopt is for C++ alone.
      Row{"UIImagePickerController",
          {"createAndAssignBlockDelegateWithSuccessBlock:cancelBlock:"},
          {"vxMethodsThatNeedsVXProtocol"},
          {"classInitCamera", "availableMethods"},
          {"vxMethodsThatNeedsVXProtocol"}},
      // The local notifications helper's inner steps are no messages.
      Row{"VXFPlugins.VXLocalNotificationsHelper",
          {"removeAllPendingNotificationRequests", "getPendingNotificationRequestsIdentifiersWithCompletion:"},
          {"presentDevelopmentAlertWithTitle:", "makeNotificationContentWithTitle:body:sound:",
           "addRequestWithIdentifier:title:body:sound:trigger:errorBlock:"},
          {"removeAllPendingNotificationRequests"},
          {"presentDevelopmentAlertWithTitle:", "makeNotificationContentWithTitle:body:sound:",
           "addRequestWithIdentifier:title:body:sound:trigger:errorBlock:"}},
  });
}

TEST(ProviderFaces, ClassesMadeOnlyWithArgumentsAnswerNoPlainInitialiser) {
  using RuntimeFaceTable::Row;
  RuntimeFaceTable::expectRows({
      Row{"UIImagePickerControllerBlocksDelegate",
          {"imagePickerController:didFinishPickingMediaWithInfo:"},
          {"init"},
          {},
          {}},
      Row{"VXFPlugins.VPLQRCodeReaderBlocksDelegate", {"reader:didScanResult:"}, {"init"}, {}, {}},
      Row{"VXFPlugins.VXLocalNotificationsHelper", {"initWithApplication:"}, {"init"}, {}, {}},
  });
  // The plugin views and the authorisation's result show a plain init
  // that stops: they are made with their arguments.
  for (const char* name : {"VXFPlugins.VXTimer", "VXFPlugins.VXLottieAnimationView",
                           "VXFPlugins.VXAppleAuthorizationHelperAuthorizationSuccessModel"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(objc::classNamed(name)->instanceSelectorStops("init"));
  }
  RuntimeFaceTable::expectEveryPlainInitialiserMakesAnObjectOrIsMarkedAStop();
}

TEST(ProviderFaces, ClassesOfClassMethodsOnlyMakeAnInstanceThatHoldsNothing) {
  // Their plain init makes an instance, so a call that leaves out a
  // required argument of the class runs with one.
  for (const char* name : {"VXFPlugins.VPLContacts", "VPLQRCodeReader", "VXFPlugins.VPLWeatherIconsPlugin"}) {
    SCOPED_TRACE(name);
    ObjCClass* cls = objc::classNamed(name);
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->instancesRespondToSelector("init"));
    EXPECT_FALSE(cls->instanceSelectorStops("init"));
    id made = VXInvocation::defaultObjectForClass(cls);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->objcClass(), cls);
  }
}

TEST(ProviderFaces, PluginViewsKeepTheirOwnStepsOff) {
  RuntimeFaceTable::expectRows({
      // The stopwatch sets its text itself, whenever its count or style is
      // stored.
      {"VXFPlugins.VXStopwatch",
       {"start", "stop", "reset", "updateTimer", "currentSeconds", "setCurrentSeconds:"},
       {"updateLabelText"},
       {"getSecondsStyleRawValue"},
       {"updateLabelText"}},
  });
}

}  // namespace

}  // namespace ProviderFacesTests
