// What the backend's classes show the runtime and what they keep off it.
#include <gtest/gtest.h>

#include "VXFBackend/Models/BackendRelationshipInfo.h"
#include "VXFCore/Models/Invocations/VXInvocation.h"
#include "tests/RuntimeFaceTable.h"

namespace BackendFacesTests {

namespace {

using namespace RuntimeFaceTable;

TEST(BackendFaces, EachClassShowsWhatItOffersAndKeepsTheRestOff) {
  expectRows({
      // The user manager's face is its class methods for user functions; the
      // core reads the signed-in user from C++.
      {"BackendUserAuthManager",
       {},
       {"currentUserIsLoggedIn", "currentUserModel"},
       {"currentUserIsLoggedIn", "method_currentUserIsLoggedIn", "currentUserBackendModel", "availableMethods"},
       {},
       ownInstanceSelectors},
  });
  // A relationship lives in its schema manager's archive: the runtime does
  // not know it.
  expectUnregistered({"VXFBackend.BackendRelationshipInfo", "BackendRelationshipInfo"});
  EXPECT_TRUE(BackendRelationshipInfo::staticClass()->ownInstanceSelectors().empty());
  EXPECT_TRUE(BackendRelationshipInfo::staticClass()->ownClassSelectors().empty());
}

TEST(BackendFaces, InitialisersAndTheModeKeptToCpp) {
  expectRows({
      // The push registration helper is made with its application from C++
      // and the app shell sets its mode through C++.
      {"VXFBackend.BackendPushNotificationRegisterHelper",
       {"application", "setApplication:", "updateCurrentUserRegistrationToken"},
       {"initWithApplication:"},
       {"availableMethods", "requestAutorizationFromSharedWithGrantedBlock:deniedBlock:"},
       {"sandboxMode", "setSandboxMode:"}},
  });
}

TEST(BackendFaces, ClassesMadeOnlyWithArgumentsAnswerNoPlainInitialiser) {
  const Selectors plain = {"init"};
  expectRows({
      {"VXFBackend.BackendRecordsManager", {}, plain, {}, {}, ownInstanceSelectors | ownClassSelectors},
      {"VXFBackend.BackendImagesManager", {}, plain, {}, {}, ownInstanceSelectors | ownClassSelectors},
      {"VXFBackend.BackendOfflineHelper", {"isOnline"}, plain, {}, {}},
      {"VXBackendImage", {"getDownloadNSUrl"}, plain, {}, {}},
      {"VXFBackend.BackendPushNotificationSendHelper", {"initWithApplication:"}, plain, {}, {}},
      {"VXFBackend.BackendFunctionsCallHelper", {"initWithApplication:"}, plain, {}, {}},
      {"VXFBackend.VXPushNotificationInfoModel", {"initWithTitle:body:badge:customData:"}, plain, {}, {}},
      {"VXFBackend.BackendPushNotificationRegisterHelper", {"application"}, plain, {}, {}},
  });
}

TEST(BackendFaces, TheAnalyticsHelperMakesAnInstanceThatHoldsNothing) {
  // A call that leaves out a required argument of the class runs with one.
  ObjCClass* cls = objc::classNamed("VXFBackend.BackendAnalyticsHelper");
  ASSERT_TRUE(cls);
  expectRows({{"VXFBackend.BackendAnalyticsHelper", {"init"}, {}, {"logEventWith:"}, {}}});
  EXPECT_FALSE(cls->instanceSelectorStops("init"));
  id made = VXInvocation::defaultObjectForClass(cls);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->objcClass(), cls);
}

TEST(BackendFaces, ARecordShowsItsPlainInitialiserAsAStop) {
  expectRows({{"VXFBackend.VXBackendRecord", {"init", "isEqual:", "hash"}, {}, {}, {}}});
  EXPECT_TRUE(objc::classNamed("VXFBackend.VXBackendRecord")->instanceSelectorStops("init"));
  expectEveryPlainInitialiserMakesAnObjectOrIsMarkedAStop();
}

TEST(BackendFaces, PushRegistrationKeepsItsTokenStepsOff) {
  expectRows({
      // Saving and clearing a token and asking for permission are the
      // helper's own steps; a user function asks through the class entries.
      {"VXFBackend.BackendPushNotificationRegisterHelper",
       {"updateCurrentUserRegistrationToken", "messaging:didReceiveRegistrationToken:",
        "getAuthorizationStatusWithAuthorizedBlock:deniedBlock:notDeterminedBlock:"},
       {"saveRegistrationToken:", "clearRegistrationTokenFromUserId:", "clearRegistrationToken:",
        "requestAuthorizationWhenGrantedBlock:whenDeniedBlock:"},
       {"requestAutorizationFromSharedWithGrantedBlock:deniedBlock:", "availableMethods"},
       {"requestAuthorizationWhenGrantedBlock:whenDeniedBlock:"}},
  });
}

}  // namespace

}  // namespace BackendFacesTests
