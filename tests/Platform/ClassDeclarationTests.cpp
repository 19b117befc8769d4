// Declarations run the first time a class is asked about its face: complete
// whichever question comes first, a superclass's before its subclass's,
// categories in the order they were registered, once across threads.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Foundation/NSNumber.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ClassDeclaration.h"
#include "Platform/Runtime/Errors.h"
#include "Platform/Runtime/NSInvocation.h"

namespace ClassDeclarationTests {

namespace {

// A base and one subclass per way of asking, each declared once and counted.
class CDFigure : public NSObject {
  VX_OBJECT(CDFigure, NSObject)
 public:
  int corners() const { return 0; }
  static void declareRuntimeFace(objc::ClassDeclaration<CDFigure>& d) {
    d.method("corners", &CDFigure::corners);
    d.adopts("CDDrawable");
  }
};

constexpr const char* kShapeNames[] = {"CDShape0",  "CDShape1",  "CDShape2",  "CDShape3", "CDShape4",
                                       "CDShape5",  "CDShape6",  "CDShape7",  "CDShape8", "CDShape9",
                                       "CDShape10", "CDShape11", "CDShape12", "CDShape13"};
constexpr size_t kShapes = std::size(kShapeNames);
std::array<std::atomic<int>, kShapes> shapeDeclarations{};

template <size_t N> class CDShape : public CDFigure {
  VX_OBJECT_NAMED(CDShape, CDFigure, kShapeNames[N])
 public:
  int sides() const { return static_cast<int>(N) + 3; }
  static int unit() { return 1; }
  static void declareRuntimeFace(objc::ClassDeclaration<CDShape>& d) {
    ++shapeDeclarations[N];
    d.property("sides", &CDShape::sides);
    d.classMethod("unit", &CDShape::unit);
    d.adopts("CDPolygon");
  }
};

template <size_t... N> void registerShapes(std::index_sequence<N...>) {
  objc::declareClasses<CDFigure, CDShape<N>...>();
}

template <size_t... N> std::array<ObjCClass*, kShapes> shapeClasses(std::index_sequence<N...>) {
  return {CDShape<N>::staticClass()...};
}

TEST(ClassDeclaration, AClassFaceIsCompleteOnTheFirstQuestionWhicheverItIs) {
  registerShapes(std::make_index_sequence<kShapes>());
  const auto classes = shapeClasses(std::make_index_sequence<kShapes>());
  ObjCProtocol* polygon = objc::protocol("CDPolygon");
  ObjCProtocol* drawable = objc::protocol("CDDrawable");
  auto instanceOf = [](ObjCClass* cls) { return cls->createInstance(); };
  struct Question {
    const char* name;
    std::function<bool(ObjCClass*)> answeredRight;
  };
  const Question questions[] = {
      {"instanceMethod", [](ObjCClass* cls) { return cls->instanceMethod("sides") != nullptr; }},
      {"inherited instanceMethod", [](ObjCClass* cls) { return cls->instanceMethod("corners") != nullptr; }},
      {"classMethod", [](ObjCClass* cls) { return cls->classMethod("unit") != nullptr; }},
      {"class respondsToSelector", [](ObjCClass* cls) { return cls->respondsToSelector("unit"); }},
      {"instancesRespondToSelector", [](ObjCClass* cls) { return cls->instancesRespondToSelector("sides"); }},
      {"instance respondsToSelector", [&](ObjCClass* cls) { return instanceOf(cls)->respondsToSelector("sides"); }},
      {"lookUpMethod", [&](ObjCClass* cls) { return objc::lookUpMethod(*instanceOf(cls), "sides") != nullptr; }},
      {"lookup cache",
       [&](ObjCClass* cls) {
         objc::MethodLookupCache cache;
         return cache.lookUp(*instanceOf(cls), "sides") != nullptr;
       }},
      {"send", [&](ObjCClass* cls) { return objc::send<int>(instanceOf(cls), "sides") >= 3; }},
      {"valueForKey",
       [&](ObjCClass* cls) { return cast<NSNumber>(instanceOf(cls)->valueForKey("sides"))->intValue() >= 3; }},
      {"ownInstanceSelectors",
       [](ObjCClass* cls) { return cls->ownInstanceSelectors() == std::vector<std::string>{"sides"}; }},
      {"ownClassSelectors",
       [](ObjCClass* cls) { return cls->ownClassSelectors() == std::vector<std::string>{"unit"}; }},
      {"conformsToProtocol", [&](ObjCClass* cls) { return cls->conformsToProtocol(polygon); }},
      {"inherited conformsToProtocol", [&](ObjCClass* cls) { return cls->conformsToProtocol(drawable); }},
  };
  static_assert(std::size(questions) == kShapes);
  // Registration declares nothing; a class is found by name all the same.
  for (size_t i = 0; i < kShapes; ++i) {
    EXPECT_EQ(shapeDeclarations[i].load(), 0) << kShapeNames[i];
    EXPECT_EQ(objc::classNamed(kShapeNames[i]), classes[i]);
  }
  for (size_t i = 0; i < kShapes; ++i) {
    SCOPED_TRACE(questions[i].name);
    ObjCClass* cls = classes[i];
    EXPECT_TRUE(questions[i].answeredRight(cls));
    EXPECT_EQ(shapeDeclarations[i].load(), 1);
    // The rest of the face is there too, and asking again declares nothing.
    EXPECT_EQ(objc::send<int>(cls->createInstance(), "sides"), static_cast<int>(i) + 3);
    EXPECT_TRUE(cls->classMethod("unit") && cls->instanceMethod("corners"));
    EXPECT_TRUE(cls->conformsToProtocol(polygon) && cls->conformsToProtocol(drawable));
    EXPECT_EQ(shapeDeclarations[i].load(), 1);
    // Only this class was declared: the next one still waits for its question.
    if (i + 1 < kShapes) { EXPECT_EQ(shapeDeclarations[i + 1].load(), 0); }
  }
}

// A class, its superclass, and categories from "other libraries", each
// writing down when it ran and answering "speak" in its own words.
std::vector<std::string>& declarationLog() {
  static std::vector<std::string> log;
  return log;
}

class CDAnimal : public NSObject {
  VX_OBJECT(CDAnimal, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDAnimal>& d) {
    declarationLog().push_back("animal");
    d.method(
        "speak", +[](CDAnimal*) { return std::string("..."); });
  }
};

class CDDog : public CDAnimal {
  VX_OBJECT(CDDog, CDAnimal)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDDog>& d) {
    // What the superclass declared, its category included, is there already.
    declarationLog().push_back(d.objcClass()->instanceMethod("legs") ? "dog after animal's category" : "dog too early");
    d.method(
        "speak", +[](CDDog*) { return std::string("woof"); });
  }
};

struct CDAnimalLegs {
  static void declareRuntimeFace(objc::ClassDeclaration<CDAnimal>& d) {
    declarationLog().push_back("animal legs");
    d.method(
        "legs", +[](CDAnimal*) { return 4; });
  }
};

struct CDDogTricks {
  static void declareRuntimeFace(objc::ClassDeclaration<CDDog>& d) {
    declarationLog().push_back("dog tricks");
    d.method(
        "speak", +[](CDDog*) { return std::string("woof, rolling over"); });
  }
};

struct CDDogManners {
  static void declareRuntimeFace(objc::ClassDeclaration<CDDog>& d) {
    declarationLog().push_back("dog manners");
    d.method(
        "speak", +[](CDDog*) { return std::string("quiet"); });
  }
};

TEST(ClassDeclaration, SuperclassFirstThenTheClassThenItsCategoriesInOrder) {
  // Listed subclass first, and the superclass's category after both.
  objc::declareClasses<CDDog, CDAnimal, CDDogTricks, CDAnimalLegs>();
  EXPECT_TRUE(declarationLog().empty());
  const id dog = std::make_shared<CDDog>();
  objc::MethodLookupCache cache;
  EXPECT_EQ(objc::send<std::string>(dog, "speak"), "woof, rolling over");
  EXPECT_EQ(declarationLog(),
            (std::vector<std::string>{"animal", "animal legs", "dog after animal's category", "dog tricks"}));
  ASSERT_TRUE(cache.lookUp(*dog, "speak"));

  // A category registered once the class is declared runs at once and
  // replaces what the message reaches, through a kept lookup too.
  objc::declareClasses<CDDogManners>();
  EXPECT_EQ(declarationLog().back(), "dog manners");
  EXPECT_EQ(objc::send<std::string>(dog, "speak"), "quiet");
  NSInvocation invocation;
  ASSERT_TRUE(invocation.initWithTarget(dog, "speak", cache));
  invocation.invoke();
  EXPECT_EQ(cast<NSString>(invocation.getReturnValue().boxed())->UTF8String(), "quiet");

  // Registered again, nothing runs again.
  const size_t ran = declarationLog().size();
  objc::declareClasses<CDAnimal, CDDog, CDDogTricks, CDDogManners>();
  EXPECT_EQ(declarationLog().size(), ran);
  EXPECT_EQ(dog->objcClass()->ownInstanceSelectors(), std::vector<std::string>{"speak"});
}

// A method knows the declaration that added it (whose code lies in the
// library that declared it): the class's own, the one of a class asked
// about in the middle of it, a category's run at once, and none for a
// method added outside any.
class CDNest : public NSObject {
  VX_OBJECT(CDNest, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDNest>& d) {
    d.method(
        "hold", +[](CDNest*) { return 1; });
  }
};

class CDBird : public NSObject {
  VX_OBJECT(CDBird, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDBird>& d) {
    d.method(
        "fly", +[](CDBird*) { return 1; });
    if (!CDNest::staticClass()->instanceMethod("hold")) fatalError("the nest's face is missing");
    d.method(
        "land", +[](CDBird*) { return 2; });
  }
};

struct CDBirdSong {
  static void declareRuntimeFace(objc::ClassDeclaration<CDBird>& d) {
    d.method(
        "sing", +[](CDBird*) { return 3; });
  }
};

TEST(ClassDeclaration, AMethodKnowsTheDeclarationThatAddedIt) {
  objc::declareClasses<CDNest, CDBird>();
  ObjCClass* bird = CDBird::staticClass();
  auto declarationOf = [bird](const char* selector) { return bird->instanceMethod(selector)->declaration; };
  const auto own = declarationOf("fly");
  const auto nest = CDNest::staticClass()->instanceMethod("hold")->declaration;
  ASSERT_TRUE(own && nest);
  EXPECT_NE(nest, own);
  EXPECT_EQ(declarationOf("land"), own) << "the nest's declaration ran in the middle of the bird's";

  objc::declareClasses<CDBirdSong>();  // the class is declared: runs at once
  ASSERT_TRUE(declarationOf("sing"));
  EXPECT_NE(declarationOf("sing"), own);
  EXPECT_NE(declarationOf("sing"), nest);

  bird->addInstanceMethod(
      "perch", +[](CDBird*) { return 4; });
  EXPECT_EQ(declarationOf("perch"), nullptr);
}

// Two threads asking at once: one declares (a declaration that itself asks
// about another class, while the other thread may be asking that one), the
// other waits and sees the whole face.
constexpr size_t kRaces = 8;
std::array<std::atomic<int>, kRaces> racedDeclarations{};
std::array<std::atomic<int>, kRaces> helperDeclarations{};
constexpr const char* kRacedNames[] = {"CDRaced0", "CDRaced1", "CDRaced2", "CDRaced3",
                                       "CDRaced4", "CDRaced5", "CDRaced6", "CDRaced7"};
constexpr const char* kHelperNames[] = {"CDHelper0", "CDHelper1", "CDHelper2", "CDHelper3",
                                        "CDHelper4", "CDHelper5", "CDHelper6", "CDHelper7"};
constexpr int kRacedMethods = 300;

template <size_t N> class CDHelper : public NSObject {
  VX_OBJECT_NAMED(CDHelper, NSObject, kHelperNames[N])
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDHelper>& d) {
    ++helperDeclarations[N];
    d.method(
        "help", +[](CDHelper*) { return 1; });
  }
};

template <size_t N> class CDRaced : public NSObject {
  VX_OBJECT_NAMED(CDRaced, NSObject, kRacedNames[N])
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDRaced>& d) {
    ++racedDeclarations[N];
    if (!CDHelper<N>::staticClass()->instanceMethod("help")) fatalError("the helper's face is missing");
    for (int i = 0; i < kRacedMethods; ++i)
      d.method(
          "m" + std::to_string(i), +[](CDRaced*) { return 2; });
  }
};

template <size_t... N> void registerRaced(std::index_sequence<N...>) {
  objc::declareClasses<CDHelper<N>..., CDRaced<N>...>();
}

template <size_t... N> std::array<std::pair<ObjCClass*, ObjCClass*>, kRaces> racedClasses(std::index_sequence<N...>) {
  return {std::pair{CDRaced<N>::staticClass(), CDHelper<N>::staticClass()}...};
}

TEST(ClassDeclaration, TwoThreadsAskingFirstAtOnceDeclareOnce) {
  registerRaced(std::make_index_sequence<kRaces>());
  const auto classes = racedClasses(std::make_index_sequence<kRaces>());
  const std::string last = "m" + std::to_string(kRacedMethods - 1);
  for (size_t round = 0; round < kRaces; ++round) {
    auto [raced, helper] = classes[round];
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    auto ask = [&](bool helperFirst) {
      ++ready;
      while (ready.load() < 2) {}
      if (helperFirst && !helper->instanceMethod("help")) ++wrong;
      if (raced->ownInstanceSelectors().size() != kRacedMethods || !raced->instanceMethod(last)) ++wrong;
    };
    std::thread first(ask, false), second(ask, round % 2 == 1);
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0) << "round " << round;
    EXPECT_EQ(racedDeclarations[round].load(), 1) << "round " << round;
    EXPECT_EQ(helperDeclarations[round].load(), 1) << "round " << round;
  }
}

// A class made only with arguments takes the plain initialiser its
// superclass answers off itself and its subclasses; a subclass may answer
// it again. Archive initialisers answer none.
class CDMade : public NSObject {
  VX_OBJECT(CDMade, NSObject)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDMade>& d) {
    d.method(
        "init", +[](CDMade* self) -> id { return self->self(); });
  }
};
class CDWithArguments : public CDMade {
  VX_OBJECT(CDWithArguments, CDMade)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDWithArguments>& d) {
    d.withholds("init");
    d.readsNoArchives();
  }
};
class CDWithMoreArguments : public CDWithArguments {
  VX_OBJECT(CDWithMoreArguments, CDWithArguments)
};
class CDMadeAgain : public CDWithArguments {
  VX_OBJECT(CDMadeAgain, CDWithArguments)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDMadeAgain>& d) {
    d.method(
        "init", +[](CDMadeAgain* self) -> id { return self->self(); });
  }
};
class CDNeverMade : public NSObject {
  VX_OBJECT(CDNeverMade, NSObject)
};

TEST(ClassDeclaration, AWithheldSelectorIsAnsweredBelowTheClassOnlyByAMethodOfASubclass) {
  objc::declareClasses<CDMade, CDWithArguments, CDWithMoreArguments, CDMadeAgain, CDNeverMade>();
  struct Case {
    ObjCClass* cls;
    bool answers, withholds;
  };
  for (const Case& c :
       {Case{CDMade::staticClass(), true, false}, Case{CDWithArguments::staticClass(), false, true},
        Case{CDWithMoreArguments::staticClass(), false, true}, Case{CDMadeAgain::staticClass(), true, false},
        Case{CDNeverMade::staticClass(), false, false}}) {
    SCOPED_TRACE(c.cls->name());
    EXPECT_EQ(c.cls->instancesRespondToSelector("init"), c.answers);
    EXPECT_EQ(c.cls->withholdsInstanceSelector("init"), c.withholds);
    id instance = c.cls->createInstance();
    EXPECT_EQ(instance->respondsToSelector("init"), c.answers);
    if (c.answers) EXPECT_EQ(objc::send<id>(instance, "init"), instance);
    else EXPECT_THROW(objc::send<id>(instance, "init"), NSException);
  }
  ObjCClass* withArguments = CDWithArguments::staticClass();
  EXPECT_EQ(withArguments->ownInstanceSelectors(), std::vector<std::string>{"initWithCoder:"});
  EXPECT_EQ(withArguments->ownWithheldInstanceSelectors(), std::vector<std::string>{"init"});
  EXPECT_EQ(objc::send<id>(withArguments->createInstance(), "initWithCoder:", std::make_shared<NSObject>()), nullptr);
}

// A class that keeps the plain initialiser it inherits only as a stop says
// so without changing its face; a subclass that answers it with a method
// of its own makes it usable again.
class CDStopped : public CDMade {
  VX_OBJECT(CDStopped, CDMade)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDStopped>& d) { d.stops("init"); }
};
class CDStoppedBelow : public CDStopped {
  VX_OBJECT(CDStoppedBelow, CDStopped)
};
class CDMadeBelowAStop : public CDStopped {
  VX_OBJECT(CDMadeBelowAStop, CDStopped)
 public:
  static void declareRuntimeFace(objc::ClassDeclaration<CDMadeBelowAStop>& d) {
    d.method(
        "init", +[](CDMadeBelowAStop* self) -> id { return self->self(); });
  }
};

TEST(ClassDeclaration, AStopIsMarkedForTheClassAndItsSubclassesUntilOneAnswersTheSelectorItself) {
  objc::declareClasses<CDMade, CDStopped, CDStoppedBelow, CDMadeBelowAStop>();
  struct Case {
    ObjCClass* cls;
    bool stops;
  };
  for (const Case& c : {Case{CDMade::staticClass(), false}, Case{CDStopped::staticClass(), true},
                        Case{CDStoppedBelow::staticClass(), true}, Case{CDMadeBelowAStop::staticClass(), false}}) {
    SCOPED_TRACE(c.cls->name());
    EXPECT_TRUE(c.cls->instancesRespondToSelector("init"));
    EXPECT_EQ(c.cls->instanceSelectorStops("init"), c.stops);
    EXPECT_FALSE(c.cls->instanceSelectorStops("description")) << "only the marked selector";
  }
  EXPECT_TRUE(CDStopped::staticClass()->ownInstanceSelectors().empty());
  EXPECT_TRUE(CDStopped::staticClass()->ownWithheldInstanceSelectors().empty());
}

}  // namespace

}  // namespace ClassDeclarationTests
