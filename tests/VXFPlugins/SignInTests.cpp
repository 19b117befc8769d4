// Sign-in with the machine's account: the development alert and its canned
// answers, the live sheet answered as the user does, requests that overlap,
// and the credentials the helper cannot use.
#include "tests/VXFPlugins/ServiceTestSupport.h"

#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"

namespace SignInTests {

namespace {

using SuccessModel = VXAppleAuthorizationHelperAuthorizationSuccessModel;

/// What the three blocks of one request received, as text: "success First
/// Last email", "cancel", "error <reason or (none)>".
struct Answers {
  // One text per block call, in arrival order, so a test checks both which block ran and that it
  // ran only once.
  std::vector<std::string> received;
  void request() {
    VXAppleAuthorizationHelper::requestAppleAuthorization(
        [this](Ref<SuccessModel> model) {
          // The fields are joined with single spaces. Empty first name, last name and e-mail with
          // a token present give "success   " (three spaces), and an empty identity token adds "
          // (no token)".
          received.push_back("success " + model->firstName() + " " + model->lastName() + " " + model->email() +
                             (model->identityToken().empty() ? " (no token)" : ""));
        },
        [this] { received.push_back("cancel"); },
        [this](std::optional<std::string> error) { received.push_back("error " + error.value_or("(none)")); });
  }
};

// Each test shares the helper singleton, and sheets() lists the system sheets presented so far.
class SignIn : public ServiceTest {
 protected:
  Ref<VXAppleAuthorizationHelper> helper = VXAppleAuthorizationHelper::shared();
  std::vector<Ref<ASAuthorizationController>> sheets() { return ASAuthorizationController::presentedSheets(); }
};

// With no sandbox mode set, a request shows the development alert with three buttons instead of a
// system sheet, and each button gives a fixed answer.
TEST_F(SignIn, WithoutTheLiveModeTheAlertGivesCannedAnswers) {
  const std::pair<const char*, const char*> buttons[] = {
      {"Success", "success DemoFirstName DemoLastName demo@example.com"},
      {"Cancel", "cancel"},
      {"Error", "error (none)"}};
  // Each button is pressed on a fresh request, and pressing dismisses the alert, so the next
  // request finds its own alert on top.
  for (const auto& [button, answer] : buttons) {
    Answers answers;
    answers.request();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "DEV MODE - Sign in with Apple");
    EXPECT_EQ(alert->actions().size(), 3u);
    press(button);
    EXPECT_EQ(answers.received, std::vector<std::string>{answer});
  }
  EXPECT_TRUE(sheets().empty());  // no system sheet
}

// In live mode a request presents a sheet asking for full name and e-mail, and no block runs until
// the sheet is answered.
TEST_F(SignIn, TheLiveSheetAnswersWithTheAccountOrACancel) {
  VXAppleAuthorizationHelper::setSandboxMode(VXAppleAuthorizationHelper::SandboxMode::vexlunePlayer_live);
  Answers answers;
  answers.request();
  ASSERT_EQ(sheets().size(), 1u);
  EXPECT_EQ(sheets()[0]->authorizationRequests().at(0)->requestedScopes(),
            (std::vector<std::string>{ASAuthorizationScopeFullName, ASAuthorizationScopeEmail}));
  EXPECT_TRUE(answers.received.empty());
  // Answering removes the sheet, so the next request's sheet is again at index 0.
  sheets()[0]->answer(true);
  answers.request();
  sheets()[0]->answer(false);
  EXPECT_EQ(answers.received, (std::vector<std::string>{"success Local User user@localhost", "cancel"}));
  EXPECT_TRUE(sheets().empty());
  EXPECT_EQ(helper->waitingRequestsCount(), 0u);
}

TEST_F(SignIn, OverlappingRequestsEachGetTheirOwnAnswer) {
  VXAppleAuthorizationHelper::setSandboxMode(VXAppleAuthorizationHelper::SandboxMode::vexlunePlayer_live);
  Answers first, second;
  first.request();
  second.request();
  ASSERT_EQ(sheets().size(), 2u);
  // Answering the last sheet removes it, so the following back() is the first request's sheet.
  sheets().back()->answer(false);  // the second sheet, shown last
  sheets().back()->answer(true);
  EXPECT_EQ(first.received, std::vector<std::string>{"success Local User user@localhost"});
  EXPECT_EQ(second.received, std::vector<std::string>{"cancel"});
}

// The delegate callbacks are called directly with built credentials, and every case must leave no
// waiting request.
TEST_F(SignIn, CredentialsTheHelperCannotUseEndTheRequest) {
  VXAppleAuthorizationHelper::setSandboxMode(VXAppleAuthorizationHelper::SandboxMode::vexlunePlayer_live);
  const auto credential = [](Ref<NSData> token) {
    auto made = std::make_shared<ASAuthorizationAppleIDCredential>();
    made->identityToken = std::move(token);
    return made;
  };
  const struct {
    const char* name;
    id credential;
    std::vector<std::string> answer;
  } cases[] = {
      {"no e-mail, no name", credential(NSData::dataWithBytes("token")), {"success   "}},
      {"no token", credential(nullptr), {"error (none)"}},
      {"a token that is not UTF-8", credential(NSData::dataWithBytes("\xFF\xFE")), {"error (none)"}},
      {"another kind of credential", std::make_shared<NSObject>(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answers answers;
    answers.request();
    // The reset at the end of each case empties the list, so back() is this case's sheet.
    auto controller = sheets().back();
    helper->authorizationControllerDidCompleteWithAuthorization(controller,
                                                                std::make_shared<ASAuthorization>(c.credential));
    EXPECT_EQ(answers.received, c.answer);
    EXPECT_EQ(helper->waitingRequestsCount(), 0u);
    // A second answer for the same request finds nobody to tell.
    helper->authorizationControllerDidCompleteWithError(controller, nullptr);
    EXPECT_EQ(answers.received, c.answer);
    // Clears the presented sheets before the next case.
    ASAuthorizationController::reset();
  }
}

// The error's localized description is passed on as the reason.
TEST_F(SignIn, AFailureOtherThanACancelGivesItsReason) {
  VXAppleAuthorizationHelper::setSandboxMode(VXAppleAuthorizationHelper::SandboxMode::vexlunePlayer_live);
  Answers answers;
  answers.request();
  auto info =
      NSDictionary::dictionaryWithObjectsForKeys({NSString::stringWithUTF8String("The network is down")},
                                                 {NSString::stringWithUTF8String(NSError::LocalizedDescriptionKey)});
  helper->authorizationControllerDidCompleteWithError(sheets().back(),
                                                      NSError::errorWithDomain("SomeDomain", 1000, info));
  EXPECT_EQ(answers.received, std::vector<std::string>{"error The network is down"});
}

// The model is built only from its four texts. A plain init sent through the runtime throws
// BrokenInvariant, while its getters answer runtime messages.
TEST_F(SignIn, TheSuccessModelIsMadeOnlyWithItsTexts) {
  auto model = SuccessModel::modelWithIdentityToken("t", "e", "f", "l");
  EXPECT_EQ(objc::send<std::string>(model, "lastName"), "l");
  EXPECT_THROW(objc::send<id>(std::make_shared<SuccessModel>(), "init"), BrokenInvariant);
}

}  // namespace

}  // namespace SignInTests
