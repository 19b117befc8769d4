// A method invocation's call reads the statement's method and arguments as
// they were when it began, also when code run during the call replaces them.
#include <gtest/gtest.h>

#include <functional>

#include "Platform/Foundation/NSString.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Invocations/VXMethodArgument.h"
#include "VXFCore/Models/Invocations/VXMethodInvocation.h"

namespace BridgeArgumentsTests {

namespace {

using A = VXMethodArgument;

// "pair:with:" records its two arguments; "poke" runs the hook and answers "first".
class ArgumentsProbe : public NSObject {
  VX_OBJECT(ArgumentsProbe, NSObject)
 public:
  std::vector<id> received;
  std::function<void()> hook;
};

Ref<VXMethod> probeMethod(std::string selector, VXMethod::Arguments arguments, Ref<A> result) {
  static const bool registered = [] {
    ObjCClass* c = ArgumentsProbe::staticClass();
    c->addInstanceMethod(
        "pair:with:", +[](ArgumentsProbe* self, id first, id second) {
          self->received = {first, second};
        });
    c->addInstanceMethod(
        "poke", +[](ArgumentsProbe* self) -> id {
          if (self->hook) self->hook();
          return NSString::stringWithUTF8String("first");
        });
    return true;
  }();
  (void)registered;
  return VXMethod::methodWithObjectClass(ArgumentsProbe::staticClass(), std::nullopt, std::move(selector),
                                         std::move(arguments), std::move(result));
}

id text(const char* value) { return NSString::stringWithUTF8String(value); }

TEST(BridgeArguments, ACallKeepsTheArgumentsItBeganWithWhenItsStatementReplacesThem) {
  Ref<A> object = A::nullableClassMethodArgument(NSObject::staticClass());
  auto receiver = std::make_shared<ArgumentsProbe>();
  auto poked = std::make_shared<ArgumentsProbe>();
  auto poke = VXMethodInvocation::methodInvocationWithObject(poked, probeMethod("poke", {}, object));
  auto statement = VXMethodInvocation::methodInvocationWithObject(
      receiver, probeMethod("pair:with:", {object, object}, nullptr), {poke, text("old")});

  struct Case {
    const char* name;
    std::function<void()> replace;
  };
  const Case cases[] = {
      {"one argument", [&] { statement->setArgumentObject(text("new"), 1); }},
      {"the whole list",
       [&] {
         statement->setArgumentsArray({text("new"), text("new")});
       }},
      {"a new start",
       [&] {
         statement->initWithInvocationObject(receiver, {text("new"), text("new")}, nullptr);
       }},
      // The statement alone holds its method: the call keeps it alive.
      {"the method",
       [&] {
         statement->setMethod(probeMethod("pair:with:", {object, object}, nullptr));
         statement->setArgumentObject(text("new"), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    statement->setArgumentsArray({poke, text("old")});
    // Running the first argument replaces the statement's arguments.
    poked->hook = c.replace;
    statement->invoke();
    ASSERT_EQ(receiver->received.size(), 2u);
    EXPECT_TRUE(receiver->received[0]->isEqual(text("first")));
    EXPECT_TRUE(receiver->received[1]->isEqual(text("old")));
    EXPECT_TRUE(statement->argumentsArray()[1]->isEqual(text("new")));
  }

  // A call that runs inside a call of the same statement: the statement
  // runs again while its first argument runs, then replaces its arguments.
  statement->setArgumentsArray({poke, text("old")});
  int depth = 0;
  poked->hook = [&] {
    if (++depth == 1) {
      statement->invoke();  // the inner call replaces the arguments through the hook below
    } else {
      statement->setArgumentObject(text("new"), 1);
    }
  };
  statement->invoke();
  ASSERT_EQ(receiver->received.size(), 2u);
  EXPECT_TRUE(receiver->received[1]->isEqual(text("old")));  // the outer call, last to finish
  EXPECT_TRUE(statement->argumentsArray()[1]->isEqual(text("new")));
}

}  // namespace

}  // namespace BridgeArgumentsTests
