// Callable functions as the functions client's backend answers them,
// whichever backend runs them: the embedded one on this machine, and the
// hosted one talking to a loopback server that runs the same functions over
// an embedded project. The same calls, as the same signed-in user, get the
// same answers, always later on the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Firebase/Accounts/FIRAuth.h"
#include "Platform/Firebase/Accounts/FIRUser.h"
#include "Platform/Firebase/Functions/FIRFunctions.h"
#include "Platform/Firebase/Functions/FunctionBuiltins.h"
#include "Platform/Firebase/Functions/FunctionsBackend.h"
#include "Platform/Firebase/Values/DatabaseValue.h"
#include "Platform/Foundation/NSDate.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSError.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "tests/PlatformFirebase/EngineContract.h"

namespace FunctionsContractTests {

namespace {

constexpr const char* Project = "contract-functions";

/// What a call answered: the result as JSON ("<none>" for none), or the
/// error's code and description.
struct Reply {
  bool called = false;
  std::string result;
  long long code = 0;
  std::string message;
};

class FunctionsContract : public EngineContract {
 protected:
  FunctionsContract() : EngineContract(Project) {}

  /// Signs a new user up; answers the uid.
  std::string signUp() {
    std::string uid;
    FIRAuth::authWithApp(app)->createUserWithEmail(
        "ada@example.com", "secret1", [&](Ref<FIRUser> user, Ref<NSError>) { uid = user ? user->uid() : "(failed)"; });
    EXPECT_TRUE(pumpUntil([&] { return !uid.empty(); }));
    EXPECT_NE(uid, "(failed)");
    return uid;
  }

  /// Calls through the client's backend and waits for the answer.
  Reply call(const std::string& name, const id& data) {
    Reply reply;
    FIRFunctions::functionsForApp(app)->backend().call(name, data, [&reply](id result, Ref<NSError> error) {
      reply.called = true;
      reply.result =
          result ? NSJSONSerialization::dataWithJSONObject(
                       result, NSJSONSerialization::WritingSortedKeys | NSJSONSerialization::WritingFragmentsAllowed)
                       .value_or("<not JSON>")
                 : "<none>";
      if (error) {
        EXPECT_EQ(error->domain(), FIRFunctions::ErrorDomain);
        EXPECT_FALSE(result) << "a result beside an error";
        reply.code = error->code();
        reply.message = error->localizedDescription();
      }
    });
    EXPECT_FALSE(reply.called) << name << ": answered inside the call";
    EXPECT_TRUE(pumpUntil([&] { return reply.called; })) << name << ": no answer";
    return reply;
  }
};

}  // namespace

TEST_P(FunctionsContract, TheSignedInCallerAndTheDataReachTheFunctionAndItsAnswerComesBack) {
  FunctionBuiltins::registerBuiltin("contractEcho", [](const FunctionCall& call, const FunctionReply& reply) {
    reply(DatabaseValue::object(
        {{"uid", call.uid ? DatabaseValue::string(*call.uid) : DatabaseValue()}, {"data", call.data}}));
  });
  FunctionBuiltins::registerBuiltin("contractNothing",
                                    [](const FunctionCall&, const FunctionReply& reply) { reply(DatabaseValue()); });
  FunctionBuiltins::registerBuiltin("contractRefuse", [](const FunctionCall&, const FunctionReply& reply) {
    reply(FunctionError{"PERMISSION_DENIED", "Not yours"});
  });
  const id data = std::make_shared<NSDictionary>(
      std::vector<NSDictionary::Entry>{{NSString::stringWithUTF8String("amount"), NSNumber::numberWithInt(5)},
                                       {NSString::stringWithUTF8String("note"), NSString::stringWithUTF8String("x")}});

  // Nobody signed in: the function sees no caller.
  EXPECT_EQ(call("contractEcho", data).result, R"({"data":{"amount":5,"note":"x"},"uid":null})");

  const std::string uid = signUp();
  const Reply echoed = call("contractEcho", data);
  EXPECT_EQ(echoed.result, R"({"data":{"amount":5,"note":"x"},"uid":")" + uid + R"("})");
  EXPECT_EQ(echoed.code, 0);
  EXPECT_EQ(call("contractEcho", nullptr).result, R"({"data":null,"uid":")" + uid + R"("})");

  const Reply nothing = call("contractNothing", nullptr);
  EXPECT_EQ(nothing.result, "<none>");
  EXPECT_EQ(nothing.code, 0);

  const Reply refused = call("contractRefuse", data);
  EXPECT_EQ(refused.result, "<none>");
  EXPECT_EQ(refused.code, FIRFunctions::permissionDenied);
  EXPECT_EQ(refused.message, "Not yours");

  const Reply missing = call("contractMissing", nullptr);
  EXPECT_EQ(missing.code, FIRFunctions::notFound);
  EXPECT_EQ(missing.message, "The function contractMissing does not exist");

  const Reply unsendable = call("contractEcho", std::make_shared<NSDictionary>(std::vector<NSDictionary::Entry>{
                                                    {NSString::stringWithUTF8String("when"), NSDate::date()}}));
  EXPECT_EQ(unsendable.code, FIRFunctions::invalidArgument);
  EXPECT_EQ(unsendable.message, FIRFunctions::UnsendableDataMessage);
}

INSTANTIATE_TEST_SUITE_P(Backends, FunctionsContract, bothEngines(), engineTestName);

}  // namespace FunctionsContractTests
