/*
 * Checks the descriptors that describe callable methods: VXMethodArgument for one argument or
 * result, VXMethod for a selector on a class with an optional property chain, VXFunctionParameter
 * for a parameter index, and SelectParameterTypeDTO for a chosen type. Each test first calls
 * registerAll, which registers the fixture classes once, gives MDTModel per-class entry lists
 * through AvailableMethodsProtocol, and gives MDTVariable the getters that descriptors send to a
 * variable. Lookups take identifiers of the form Class|selector or Class|selector|property and
 * search the adopted lists. JSON writers and readers must round-trip, and runtime messages must
 * reach the same operations as the C++ calls. The last test derives descriptors from C++
 * signatures declared through VXClassDeclaration.
 */
#include <gtest/gtest.h>

#include "tests/VXFCore/TestSupport.h"

#include <map>

#include "Platform/Foundation/NSArray.h"
#include "Platform/Foundation/NSDictionary.h"
#include "Platform/Foundation/NSJSONSerialization.h"
#include "Platform/Foundation/NSMutableArray.h"
#include "Platform/Foundation/NSMutableDictionary.h"
#include "Platform/Foundation/NSNull.h"
#include "Platform/Foundation/NSString.h"
#include "Platform/Runtime/ObjCRuntime.h"
#include "VXFCore/Models/Invocations/AvailableMethodsProtocol.h"
#include "VXFCore/Models/Invocations/VXClassDeclaration.h"
#include "VXFCore/Models/Invocations/VXFunctionParameter.h"
#include "VXFCore/Models/Invocations/VXMethod.h"
#include "VXFCore/Models/Values/BooleanNumber.h"
#include "VXFCore/Models/Values/IntNumber.h"
#include "VXFCore/Models/Values/SelectParameterTypeDTO.h"

namespace MethodDescriptorsTests {

namespace {

// A class that offers described methods, a subclass that inherits them and
// a class that offers none.
class MDTModel : public NSObject {
  VX_OBJECT(MDTModel, NSObject)
};
// Adopts nothing itself; lookups under its name reach MDTModel's adoption, which builds entries
// naming the subclass.
class MDTSubModel : public MDTModel {
  VX_OBJECT(MDTSubModel, MDTModel)
};
// Never adopts the protocol, so a lookup on it fails on conformance.
class MDTPlain : public NSObject {
  VX_OBJECT(MDTPlain, NSObject)
};
// A class whose list a later library extends.
class MDTExtended : public NSObject {
  // Adopts the protocol only inside the later-registration test, and twice there.
  VX_OBJECT(MDTExtended, NSObject)
};

// Stands for a variable: the four properties descriptors read of one.
class MDTVariable : public NSObject {
  VX_OBJECT(MDTVariable, NSObject)
 public:
  // Read through the variableClass getter; left null with no id, nullableMethodArgument refuses
  // the variable.
  ObjCClass* variableClass = nullptr;
  // When set, the descriptor becomes a list with this element class.
  ObjCClass* arrayClass = nullptr;
  // When set, its prefix before "_" decides the class and the descriptor becomes a VX object one,
  // overriding variableClass.
  std::optional<std::string> vxObjectUniqueId;
  // Becomes the descriptor's name.
  std::string displayName = "Score";
};

// A missing class becomes a nil object instead of a call on a null pointer.
id classObject(ObjCClass* cls) { return cls ? cls->self() : nullptr; }

// Entries are kept per asked class so a test can check what a lookup shares.
const AvailableMethodsProtocol::List& modelEntries(ObjCClass* cls) {
  // Keyed by asked class so MDTModel and MDTSubModel each get entries naming themselves; std::map
  // nodes never move, so returned references stay valid as more classes are added.
  static std::map<ObjCClass*, AvailableMethodsProtocol::List> lists;
  auto& list = lists[cls];
  // Built on the first request only, so every later lookup sees the very same descriptor objects,
  // which the lookup test compares by pointer.
  if (list.empty()) {
    // Order matters: lookup takes the first match, so the third entry, with an int result, loses
    // to the first. The fourth has an empty property chain and so the identifier MDTModel|reload|;
    // the fifth returns the asked class and becomes a class method through the registration below.
    list = {
        VXMethod::methodWithObjectClass(cls, std::nullopt,
                                        "getVariableWithName:", {VXMethodArgument::notNullNSStringClass()},
                                        VXMethodArgument::nullableClassMethodArgument(MDTModel::staticClass()))
            ->withCustomDisplaySelector("Get Variable"),
        VXMethod::methodWithObjectClass(cls, "view", "URL", {}, VXMethodArgument::nullableNSStringClass())
            ->withCustomDisplaySelector("Get Current URL"),
        // Same identifier as the first entry: never reached by lookup.
        VXMethod::methodWithObjectClass(cls, std::nullopt, "getVariableWithName:", {}, VXMethodArgument::notNullInt()),
        VXMethod::methodWithObjectClass(cls, "", "reload"),
        VXMethod::methodWithObjectClass(cls, std::nullopt, "make", {},
                                        VXMethodArgument::notNullClassMethodArgument(cls)),
    };
  }
  return list;
}

void registerAll() {
  // A function-local static runs the lambda once, however many tests call registerAll and in
  // whatever order they run.
  static const bool done = [] {
    // The asked class is passed on, so a subclass lookup builds entries naming that subclass.
    AvailableMethodsProtocol::adopt(MDTModel::staticClass(), [](ObjCClass* asked) { return modelEntries(asked); });
    // Gives MDTModel a class method for the fifth entry's selector, which is what isClassMethod
    // later reports.
    MDTModel::staticClass()->addClassMethod(
        "make", +[] { return std::make_shared<MDTModel>(); });
    // The four getters descriptors send to a variable, each reading the field of the same name.
    ObjCClass* variable = MDTVariable::staticClass();
    variable->addInstanceMethod(
        "variableClass", +[](MDTVariable* v) { return classObject(v->variableClass); });
    variable->addInstanceMethod(
        "arrayClass", +[](MDTVariable* v) { return classObject(v->arrayClass); });
    variable->addInstanceMethod(
        "vxObjectUniqueId", +[](MDTVariable* v) -> id {
          // No id gives nil rather than empty text.
          return v->vxObjectUniqueId ? NSString::stringWithUTF8String(*v->vxObjectUniqueId) : nullptr;
        });
    variable->addInstanceMethod(
        "displayName", +[](MDTVariable* v) { return v->displayName; });
    // Registered once their methods are added, MDTExtended included though it adopts the protocol
    // only later.
    objc::registerClasses<MDTModel, MDTSubModel, MDTPlain, MDTExtended, MDTVariable>();
    return true;
  }();
  (void)done;
}

Ref<NSDictionary> json(std::string_view text) {
  // Text that is not a JSON object fails the check, which names the text, and yields null.
  auto object = cast<NSDictionary>(NSJSONSerialization::JSONObjectWithData(text));
  EXPECT_TRUE(object) << text;
  return object;
}

std::string jsonText(const Ref<NSMutableDictionary>& dictionary) {
  return NSJSONSerialization::dataWithJSONObject(dictionary, NSJSONSerialization::WritingSortedKeys).value_or("<none>");
}

// An uninitialised descriptor for the init methods, which return it.
Ref<VXMethodArgument> make() { return std::make_shared<VXMethodArgument>(); }

// ---------------------------------------------------------------------------
// Method argument descriptors

TEST(VXMethodArgument, InitialisersMakeTheDocumentedShapes) {
  registerAll();
  // The element class comes from the id's prefix: "MDTModel_1" gives MDTModel, while the argument
  // class is the mutable array.
  auto models = make()->initWithArrayVXObjectUniqueId("MDTModel_1", true);
  EXPECT_EQ(models->type(), VXMethodArgumentTypeVXObject);
  EXPECT_EQ(models->argumentClass(), NSMutableArray::staticClass());
  EXPECT_EQ(models->arrayClass(), MDTModel::staticClass());
  EXPECT_EQ(models->vxObjectUniqueId(), "MDTModel_1");
  EXPECT_TRUE(models->canBeNil());

  // A single VX object also takes its class from the prefix, and has no list class.
  auto model = VXMethodArgument::nullableVXObject("MDTModel_2", "Screen");
  EXPECT_EQ(model->type(), VXMethodArgumentTypeVXObject);
  EXPECT_EQ(model->argumentClass(), MDTModel::staticClass());
  EXPECT_EQ(model->arrayClass(), nullptr);
  EXPECT_EQ(model->name(), "Screen");
  // The prefix is the text before the first "_"; without "_" the whole id.
  EXPECT_EQ(VXMethodArgument::notNullVXObjectMethodArgument("MDTModel")->argumentClass(), MDTModel::staticClass());
  // An unknown prefix gives no class rather than a failure.
  EXPECT_EQ(VXMethodArgument::notNullVXObjectMethodArgument("NoSuchModel_3")->argumentClass(), nullptr);

  auto list = make()->initWithArrayArgumentClass(NSString::staticClass(), false);
  // Without an id a list stays of object type.
  EXPECT_EQ(list->type(), VXMethodArgumentTypeObject);
  EXPECT_EQ(list->argumentClass(), NSMutableArray::staticClass());
  EXPECT_EQ(list->arrayClass(), NSString::staticClass());

  auto integer = VXMethodArgument::notNullInt("Count");
  EXPECT_EQ(integer->type(), VXMethodArgumentTypeInteger);
  // Primitive slots carry no class and cannot be nil.
  EXPECT_EQ(integer->argumentClass(), nullptr);
  EXPECT_FALSE(integer->canBeNil());
  EXPECT_EQ(integer->name(), "Count");
}

TEST(VXMethodArgument, NullablePrimitiveSlotsAreRefused) {
  registerAll();
  // Nullable integer, bool, float and VX object slots are all refused; a block slot may be nil.
  for (auto type : {VXMethodArgumentTypeInteger, VXMethodArgumentTypeBool, VXMethodArgumentTypeFloat,
                    VXMethodArgumentTypeVXObject}) {
    EXPECT_EQ(brokenInvariantMessage([&] { make()->initWithArgumentClass(nullptr, type, true); }),
              "Cannot create nil primitive type method argument");
  }
  EXPECT_TRUE(make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBlock, true)->canBeNil());
  // The same rule through the JSON reader and through a message.
  EXPECT_EQ(brokenInvariantMessage(
                [] { VXMethodArgument::argumentWithJSONDictionary(json(R"({"type":1,"canBeNil":true})")); }),
            "Cannot create nil primitive type method argument");
  // NSInteger 3 is the float type, as its JSON form "type":3 in the next test shows.
  EXPECT_EQ(brokenInvariantMessage([] {
              objc::send(VXMethodArgument::staticClass()->createInstance(),
                         "initWithArgumentClass:andType:andCanBeNil:andName:", id(), NSInteger{3}, true, id());
            }),
            "Cannot create nil primitive type method argument");
}

TEST(VXMethodArgument, JSONFormOfEveryShapeReadsBackEqual) {
  registerAll();
  struct Case {
    Ref<VXMethodArgument> argument;
    const char* written;
  };
  const Case cases[] = {
      {VXMethodArgument::nullableClass(NSString::staticClass(), "Text"),
       R"({"argumentClassName":"NSString","canBeNil":true,"name":"Text","type":0})"},
      {make()->initWithArrayArgumentClass(NSNumber::staticClass(), false),
       R"({"arrayClass":"NSNumber","canBeNil":false,"type":0})"},
      {VXMethodArgument::notNullBool(), R"({"canBeNil":false,"type":2})"},
      {VXMethodArgument::notNullFloat("Ratio"), R"({"canBeNil":false,"name":"Ratio","type":3})"},
      {VXMethodArgument::nullableVXObjectMethodArgument("MDTModel_9"),
       R"({"canBeNil":true,"type":4,"vxObjectUniqueId":"MDTModel_9"})"},
      {make()->initWithArrayVXObjectUniqueId("MDTModel_9", false),
       R"({"arrayClass":"MDTModel","canBeNil":false,"type":4,"vxObjectUniqueId":"MDTModel_9"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    // Keys come sorted; a name appears only when set, a list writes arrayClass instead of
    // argumentClassName, and a VX object writes its id with no argument class name.
    EXPECT_EQ(jsonText(c.argument->jsonDictionary()), c.written);
    auto read = VXMethodArgument::argumentWithJSONDictionary(c.argument->jsonDictionary());
    // Equality ignores name and nullability, so each field is also compared one by one.
    EXPECT_TRUE(read->isEqual(c.argument.get()));
    EXPECT_EQ(read->canBeNil(), c.argument->canBeNil());
    EXPECT_EQ(read->name(), c.argument->name());
    EXPECT_EQ(read->argumentClass(), c.argument->argumentClass());
    EXPECT_EQ(read->arrayClass(), c.argument->arrayClass());
    EXPECT_EQ(read->type(), c.argument->type());
  }
  // An object slot without a class cannot be written.
  EXPECT_EQ(brokenInvariantMessage(
                [] { make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeObject, false)->jsonDictionary(); }),
            "Cannot write VXMethodArgument of type object without argumentClass");
}

TEST(VXMethodArgument, JSONReaderRulesAndFailures) {
  registerAll();
  // With an id, the element class comes from its prefix, not from "arrayClass".
  auto list = VXMethodArgument::argumentWithJSONDictionary(
      json(R"({"arrayClass":"NSString","vxObjectUniqueId":"MDTSubModel_1","type":0,"canBeNil":"yes"})"));
  EXPECT_EQ(list->arrayClass(), MDTSubModel::staticClass());
  EXPECT_EQ(list->type(), VXMethodArgumentTypeVXObject);
  EXPECT_FALSE(list->canBeNil());  // a non-boolean reads as absent
  // A name that is not text reads as absent.
  EXPECT_EQ(VXMethodArgument::argumentWithJSONDictionary(json(R"({"type":1,"name":5})"))->name(), std::nullopt);

  // Out-of-range, fractional and boolean types fail alike. arrayClass is resolved before the type
  // is checked, so an unknown one fails even with no type given.
  const std::pair<const char*, const char*> failures[] = {
      {R"({"type":6})", "VXMethodArgument JSON without a valid type"},
      {R"({"type":1.5})", "VXMethodArgument JSON without a valid type"},
      {R"({"type":true})", "VXMethodArgument JSON without a valid type"},
      {R"({"argumentClassName":"NSString"})", "VXMethodArgument JSON without a valid type"},
      {R"({"type":0,"argumentClassName":"NoSuchClass"})", "VXMethodArgument argumentClassName NoSuchClass not found"},
      {R"({"arrayClass":"NoSuchClass"})", "VXMethodArgument arrayClass NoSuchClass not found"},
  };
  for (const auto& [text, message] : failures)
    EXPECT_EQ(brokenInvariantMessage([&] { VXMethodArgument::argumentWithJSONDictionary(json(text)); }), message)
        << text;
}

TEST(VXMethodArgument, BlockFormGoesThroughTheBlockReader) {
  registerAll();
  auto blockForm = json(R"({"blockFuncInterface":{"x":1},"arrayClass":"NSString","canBeNil":false,"name":"Done"})");
  // Starts with no reader set for this part of the test.
  ScopedValue<decltype(VXMethodArgument::blockMethodArgumentReader)> reader(VXMethodArgument::blockMethodArgumentReader,
                                                                            nullptr);
  EXPECT_EQ(brokenInvariantMessage([&] { VXMethodArgument::argumentWithJSONDictionary(blockForm); }),
            "VXMethodArgument cannot read a block form: no block reader is set");

  Ref<NSDictionary> seenInterface;
  VXMethodArgument::Name seenName;
  auto made = make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBlock, true);
  // Records what it is handed and returns a descriptor made beforehand, so the result can be
  // compared by pointer.
  VXMethodArgument::blockMethodArgumentReader = [&](const Ref<NSDictionary>& interface,
                                                    const VXMethodArgument::Name& name) {
    seenInterface = interface;
    seenName = name;
    return made;
  };
  // The block form wins over "arrayClass"; the reader's object is the result.
  EXPECT_EQ(VXMethodArgument::argumentWithJSONDictionary(blockForm), made);
  // The nested dictionary itself is handed over.
  EXPECT_EQ(seenInterface, blockForm->objectForKey("blockFuncInterface"));
  // The name comes from the same JSON object.
  EXPECT_EQ(seenName, "Done");
}

TEST(VXMethodArgument, EqualityAndHashAgree) {
  registerAll();
  // The object forms of the primitive number types equal the primitives: IntNumber with int,
  // NSNumber with float, BooleanNumber with bool; names and nullability never count.
  auto intObject = VXMethodArgument::notNullClassMethodArgument(IntNumber::staticClass());
  auto numberObject = VXMethodArgument::nullableNSNumberClass();
  auto boolObject = VXMethodArgument::notNullClass(BooleanNumber::staticClass(), "Flag");
  auto model = VXMethodArgument::notNullVXObjectMethodArgument("MDTModel_1");
  auto intWithId = VXMethodArgument::notNullInt();
  // An int slot that also carries an id, to show that the id decides equality.
  intWithId->setVxObjectUniqueId("MDTModel_1");
  struct Case {
    Ref<VXMethodArgument> a, b;
    bool equal;
  };
  // A subclass differs from its superclass, a list differs from a single object with the same id,
  // and different ids differ.
  const Case cases[] = {
      {intObject, VXMethodArgument::notNullInt("Any name"), true},
      {VXMethodArgument::notNullInt(), intObject, true},
      {numberObject, VXMethodArgument::notNullFloat(), true},
      {numberObject, VXMethodArgument::notNullInt(), false},
      {boolObject, VXMethodArgument::notNullBool(), true},
      {VXMethodArgument::notNullNSStringClass(), VXMethodArgument::nullableNSString("Other"), true},
      {VXMethodArgument::notNullClassMethodArgument(MDTModel::staticClass()),
       VXMethodArgument::notNullClassMethodArgument(MDTSubModel::staticClass()), false},
      {model, make()->initWithArrayVXObjectUniqueId("MDTModel_1", false), false},
      {model, VXMethodArgument::nullableVXObject("MDTModel_1", "Same id"), true},
      {model, VXMethodArgument::notNullVXObjectMethodArgument("MDTModel_2"), false},
      // Only the id (and list class) counts once an id is present, whatever the kind.
      {model, intWithId, true},
      {make()->initWithArrayArgumentClass(NSString::staticClass(), false),
       make()->initWithArrayArgumentClass(NSString::staticClass(), true), true},
      {VXMethodArgument::notNullInt(), VXMethodArgument::notNullBool(), false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(i);
    // Checked both ways so equality is symmetric; hashes are compared only for equal pairs, since
    // unequal ones may share a hash.
    EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal);
    EXPECT_EQ(c.b->isEqual(c.a.get()), c.equal);
    if (c.equal) { EXPECT_EQ(c.a->hash(), c.b->hash()); }
  }
  // A string with the class's name is not a descriptor and never equals one.
  EXPECT_FALSE(intObject->isEqual(NSString::stringWithUTF8String("IntNumber").get()));
}

TEST(VXMethodArgument, UpdateOrInitRetypesFromATypeDescriptor) {
  registerAll();
  // With no current argument a new one is made from the descriptor and given the name.
  auto fresh = VXMethodArgument::updateOrInit(
      nullptr, SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false), "Title");
  EXPECT_EQ(fresh->type(), VXMethodArgumentTypeObject);
  EXPECT_EQ(fresh->argumentClass(), NSString::staticClass());
  EXPECT_FALSE(fresh->canBeNil());
  EXPECT_EQ(fresh->name(), "Title");

  auto current = VXMethodArgument::nullableNSString("Keep");
  auto retyped = VXMethodArgument::updateOrInit(
      current, SelectParameterTypeDTO::withTypeClass(MDTModel::staticClass(), "MDTModel_4", true), std::nullopt);
  EXPECT_EQ(retyped, current);
  EXPECT_EQ(retyped->type(), VXMethodArgumentTypeVXObject);
  EXPECT_EQ(retyped->argumentClass(), NSMutableArray::staticClass());
  EXPECT_EQ(retyped->arrayClass(), MDTModel::staticClass());
  EXPECT_EQ(retyped->vxObjectUniqueId(), "MDTModel_4");
  EXPECT_TRUE(retyped->canBeNil());
  EXPECT_EQ(retyped->name(), "Keep");

  // A descriptor that leaves isArray unset cannot retype anything.
  EXPECT_EQ(brokenInvariantMessage([] {
              VXMethodArgument::updateOrInit(
                  nullptr, SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, std::nullopt),
                  std::nullopt);
            }),
            "Cannot update VXMethodArgument from SelectParameterTypeDTO without isArray");
  // The protocol's class message reaches the same operation.
  auto sent = objc::send<Ref<VXMethodArgument>>(
      VXMethodArgument::staticClass()->self(), "updateOrInitWithCurrentArg:selectParameterTypeDTO:name:", id(),
      SelectParameterTypeDTO::withTypeClass(IntNumber::staticClass(), std::nullopt, false), std::string("N"));
  EXPECT_EQ(sent->argumentClass(), IntNumber::staticClass());
  EXPECT_TRUE(VXMethodArgument::staticClass()->conformsToProtocol(objc::protocol("SelectParameterTypeProtocol")));
}

TEST(VXMethodArgument, NullableArgumentFromAVariable) {
  registerAll();
  auto variable = std::make_shared<MDTVariable>();
  variable->variableClass = NSString::staticClass();
  // variableClass gives the class and displayName the name; the result is nullable.
  auto plain = VXMethodArgument::nullableMethodArgument(variable);
  EXPECT_EQ(plain->argumentClass(), NSString::staticClass());
  EXPECT_TRUE(plain->canBeNil());
  EXPECT_EQ(plain->name(), "Score");

  variable->arrayClass = NSNumber::staticClass();
  // Adding a list class makes it equal to a nullable list of NSNumber.
  EXPECT_TRUE(VXMethodArgument::nullableMethodArgument(variable)->isEqual(
      make()->initWithArrayArgumentClass(NSNumber::staticClass(), true).get()));

  variable->vxObjectUniqueId = "MDTModel_7";
  // The id's prefix then takes over as element class, and the type becomes VX object.
  auto models = VXMethodArgument::nullableMethodArgument(variable);
  EXPECT_EQ(models->arrayClass(), MDTModel::staticClass());
  EXPECT_EQ(models->type(), VXMethodArgumentTypeVXObject);

  variable->arrayClass = nullptr;
  // Without a list class the id gives a single MDTModel.
  auto one = objc::send<Ref<VXMethodArgument>>(VXMethodArgument::staticClass()->self(),
                                               "nullableMethodArgumentFromVXVariable:", id(variable));
  EXPECT_EQ(one->argumentClass(), MDTModel::staticClass());
  EXPECT_EQ(one->arrayClass(), nullptr);
  EXPECT_TRUE(one->canBeNil());

  auto classless = std::make_shared<MDTVariable>();
  // No class and no id: refused.
  EXPECT_EQ(brokenInvariantMessage([&] { VXMethodArgument::nullableMethodArgument(classless); }),
            "Cannot create VXMethodArgument from VXVariable without a class");
}

TEST(VXMethodArgument, RuntimeMessages) {
  registerAll();
  id cls = VXMethodArgument::staticClass()->self();
  // The factory is reachable as a class message, and the result's properties by selector.
  auto integer = objc::send(cls, "notNullIntMethodArgument");
  EXPECT_EQ(objc::send<NSInteger>(integer, "type"), VXMethodArgumentTypeInteger);
  // "q" is the runtime's type encoding of a 64-bit signed integer, NSInteger's return type here.
  EXPECT_EQ(integer->methodSignatureForSelector("type")->methodReturnType(), "q");
  objc::send(integer, "setName:", NSString::stringWithUTF8String("Count"));
  EXPECT_EQ(objc::send<std::string>(integer, "name"), "Count");
  // A raw type outside the enum stops with the number in the message.
  EXPECT_EQ(brokenInvariantMessage([&] { objc::send(integer, "setType:", NSInteger{9}); }),
            "Not a VXMethodArgumentType: 9");

  auto text = objc::send(cls, "nullableClassWith:andName:", NSString::staticClass()->self(), std::string("Label"));
  EXPECT_EQ(objc::send(text, "argumentClass"), NSString::staticClass()->self());
  auto list = objc::send(VXMethodArgument::staticClass()->createInstance(),
                         "initWithArrayClass:andCanBeNil:", NSString::staticClass()->self(), true);
  EXPECT_EQ(objc::send(list, "arrayClass"), NSString::staticClass()->self());
  auto read = objc::send(VXMethodArgument::staticClass()->createInstance(),
                         "initWithJSONDictionary:", objc::send(list, "JSONDictionary"));
  EXPECT_TRUE(read->isEqual(list));
  // A string object where a class is expected throws.
  EXPECT_THROW(objc::send(cls, "notNullClassMethodArgumentWithClass:", NSString::stringWithUTF8String("NSString")),
               NSException);
}

// ---------------------------------------------------------------------------
// Described methods

TEST(VXMethod, LookupFindsTheFirstEntryAndSharesItsDescriptors) {
  registerAll();
  const auto& entries = modelEntries(MDTModel::staticClass());
  auto found = VXMethod::methodWithMethodUniqueIdentifier("MDTModel|getVariableWithName:");
  // An equal but separate method object comes back, without the entry's display text.
  EXPECT_TRUE(found->isEqual(entries[0].get()));
  EXPECT_NE(found, entries[0]);
  EXPECT_EQ(found->customDisplaySelector(), std::nullopt);
  EXPECT_EQ(found->returnMethodArgument(), entries[0]->returnMethodArgument());  // the first of the two equal entries
  ASSERT_EQ(found->methodArgumentsArray().size(), 1u);
  // The argument descriptors are the entry's own objects, not copies.
  EXPECT_EQ(found->methodArgumentsArray()[0], entries[0]->methodArgumentsArray()[0]);

  auto onProperty = VXMethod::methodWithMethodUniqueIdentifier("MDTModel|URL|view");
  // The identifier's third part becomes the property key.
  EXPECT_EQ(onProperty->targetPropertyKey(), "view");
  EXPECT_EQ(onProperty->selector(), "URL");
  // Inherited entries are listed for the subclass and name it.
  auto inherited = VXMethod::methodWithMethodUniqueIdentifier("MDTSubModel|URL|view");
  EXPECT_EQ(inherited->objectClass(), MDTSubModel::staticClass());
  // An empty property chain is part of the identifier.
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("MDTModel|reload|")->targetPropertyKey(), "");
}

TEST(VXMethod, LookupFailures) {
  registerAll();
  // An unknown class fails on the class, a bare class name included; a class without the protocol
  // fails on conformance; otherwise the whole identifier must match an entry exactly, case
  // included, so an extra or missing last part ("|", "|more", reload's empty chain) finds nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"NoSuchClass|getVariableWithName:", "VXMethod for class NoSuchClass not found"},
      {"NoSuchClass", "VXMethod for class NoSuchClass not found"},
      {"MDTPlain|description", "Class MDTPlain not conform to AvailableMethodsProtocol"},
      {"MDTModel|getvariablewithname:", "VXMethod with MDTModel|getvariablewithname: not found"},
      {"MDTModel|getVariableWithName:|", "VXMethod with MDTModel|getVariableWithName:| not found"},
      {"MDTModel|URL|view|more", "VXMethod with MDTModel|URL|view|more not found"},
      {"MDTModel|reload", "VXMethod with MDTModel|reload not found"},
  };
  for (const auto& [identifier, message] : cases)
    EXPECT_EQ(brokenInvariantMessage([&] { VXMethod::methodWithMethodUniqueIdentifier(identifier); }), message);
}

TEST(VXMethod, LookupSeesEntriesRegisteredAfterEarlierLookups) {
  registerAll();
  ObjCClass* cls = MDTExtended::staticClass();
  auto lookUp = [](const char* identifier) {
    return brokenInvariantMessage([&] { VXMethod::methodWithMethodUniqueIdentifier(identifier); });
  };
  // Static so the captureless lambdas handed to adopt can read it without capturing it.
  static AvailableMethodsProtocol::List entries;
  entries = {VXMethod::methodWithObjectClass(cls, std::nullopt, "first")};
  // Adopted inside the test, after other tests' lookups may already have run.
  AvailableMethodsProtocol::adopt(cls, [](ObjCClass*) { return entries; });
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("MDTExtended|first")->selector(), "first");
  EXPECT_EQ(lookUp("MDTExtended|second"), "VXMethod with MDTExtended|second not found");

  // A library registers a list with one more entry and a replaced one.
  entries = {VXMethod::methodWithObjectClass(cls, "view", "first"),
             VXMethod::methodWithObjectClass(cls, std::nullopt, "second")};
  // Adopting again replaces the list; lookups see the new entries at once.
  AvailableMethodsProtocol::adopt(cls, [](ObjCClass*) { return entries; });
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("MDTExtended|second")->selector(), "second");
  EXPECT_EQ(VXMethod::methodWithMethodUniqueIdentifier("MDTExtended|first|view")->targetPropertyKey(), "view");
  // The first entry now has a property, so its bare identifier no longer matches.
  EXPECT_EQ(lookUp("MDTExtended|first"), "VXMethod with MDTExtended|first not found");
}

TEST(VXMethod, IdentifierEqualityAndHash) {
  registerAll();
  ObjCClass* cls = MDTModel::staticClass();
  auto plain = VXMethod::methodWithObjectClass(cls, std::nullopt, "reload");
  auto emptyChain = VXMethod::methodWithObjectClass(cls, "", "reload");
  // Class and selector joined by "|", plus the chain only when one is given; an empty chain still
  // adds a trailing "|".
  EXPECT_EQ(plain->methodUniqueIdentifier(), "MDTModel|reload");
  EXPECT_EQ(emptyChain->methodUniqueIdentifier(), "MDTModel|reload|");
  EXPECT_FALSE(plain->isEqual(emptyChain.get()));
  // The runtime class name keeps its module prefix, and a dotted chain stays as written.
  EXPECT_EQ(
      VXMethod::methodWithObjectClass(SelectParameterTypeDTO::staticClass(), "a.b", "copy")->methodUniqueIdentifier(),
      "VXFCore.SelectParameterTypeDTO|copy|a.b");

  // Display text and descriptors take no part.
  auto other = VXMethod::methodWithObjectClass(cls, std::nullopt, "reload", {VXMethodArgument::notNullInt()},
                                               VXMethodArgument::notNullBool());
  auto shown = other->withCustomDisplaySelector("Reload");
  // withCustomDisplaySelector changes and returns the same object.
  EXPECT_EQ(shown, other);
  // Equality and hash follow the identifier alone, so different arguments and results do not
  // matter.
  EXPECT_TRUE(plain->isEqual(other.get()));
  EXPECT_EQ(plain->hash(), other->hash());
  // Identifier text in a string does not make the string equal.
  EXPECT_FALSE(plain->isEqual(NSString::stringWithUTF8String("MDTModel|reload").get()));
}

TEST(VXMethod, ArgumentNamesAndClassMethods) {
  registerAll();
  auto method = VXMethod::methodWithObjectClass(MDTModel::staticClass(), std::nullopt, "setA:andB:");
  // Names are the selector split at each ":": "setA:andB:" gives "setA" and "andB", index 2 the
  // empty text after the last colon, and index 3 nothing.
  EXPECT_EQ(method->argumentName(0), "setA");
  EXPECT_EQ(method->argumentName(1), "andB");
  EXPECT_EQ(method->argumentName(2), "");
  EXPECT_EQ(method->argumentName(3), std::nullopt);
  // A selector with no colon is its own single name.
  EXPECT_EQ(VXMethod::methodWithObjectClass(MDTModel::staticClass(), std::nullopt, "reload")->argumentName(0),
            "reload");

  // True for the entry whose selector MDTModel has as a class method, added in registerAll.
  EXPECT_TRUE(VXMethod::methodWithMethodUniqueIdentifier("MDTModel|make")->isClassMethod());
  EXPECT_FALSE(VXMethod::methodWithMethodUniqueIdentifier("MDTModel|URL|view")->isClassMethod());
  // The function parameter class's own described method is a class method too.
  EXPECT_TRUE(VXMethod::methodWithMethodUniqueIdentifier("VXFunctionParameter|returnValueOf:")->isClassMethod());
}

TEST(VXMethod, JSONFormRoundTripAndFailures) {
  registerAll();
  auto method = VXMethod::methodWithMethodUniqueIdentifier("MDTModel|getVariableWithName:");
  method->setCustomDisplaySelector("Shown");
  // The display text and the absent property are not written; keys are sorted at each level.
  EXPECT_EQ(
      jsonText(method->jsonDictionary()),
      R"({"methodArgumentsArray":[{"argumentClassName":"NSString","canBeNil":false,"type":0}],)"
      R"("objectClassName":"MDTModel","returnMethodArgument":{"argumentClassName":"MDTModel","canBeNil":true,"type":0},)"
      R"("selector":"getVariableWithName:"})");
  auto read = VXMethod::methodWithJSONDictionary(method->jsonDictionary());
  EXPECT_TRUE(read->isEqual(method.get()));
  // The display text is not read back.
  EXPECT_EQ(read->customDisplaySelector(), std::nullopt);
  ASSERT_EQ(read->methodArgumentsArray().size(), 1u);
  EXPECT_TRUE(read->methodArgumentsArray()[0]->isEqual(method->methodArgumentsArray()[0].get()));
  EXPECT_TRUE(read->returnMethodArgument()->isEqual(method->returnMethodArgument().get()));

  // An argument list holding a number beside a descriptor reads as empty, and a result that is
  // text reads as none, without failing.
  auto lenient = VXMethod::methodWithJSONDictionary(
      json(R"({"objectClassName":"MDTModel","selector":"URL","targetProperty":"view",)"
           R"("methodArgumentsArray":[{"type":1},7],"returnMethodArgument":"bad"})"));
  EXPECT_EQ(lenient->methodUniqueIdentifier(), "MDTModel|URL|view");
  EXPECT_TRUE(lenient->methodArgumentsArray().empty());
  EXPECT_EQ(lenient->returnMethodArgument(), nullptr);
  // A property that is not text reads as none.
  EXPECT_EQ(
      VXMethod::methodWithJSONDictionary(json(R"({"objectClassName":"MDTModel","selector":"a","targetProperty":1})"))
          ->targetPropertyKey(),
      std::nullopt);

  // A missing or non-text class name, or a non-text selector, stops reading; a name of no known
  // class fails as a lookup does.
  const std::pair<const char*, const char*> failures[] = {
      {R"({"selector":"URL"})", "VXMethod JSON without objectClassName"},
      {R"({"objectClassName":3,"selector":"URL"})", "VXMethod JSON without objectClassName"},
      {R"({"objectClassName":"NoSuchClass","selector":"URL"})", "VXMethod for class NoSuchClass not found"},
      {R"({"objectClassName":"MDTModel","selector":["URL"]})", "VXMethod JSON without selector"},
  };
  for (const auto& [text, message] : failures)
    EXPECT_EQ(brokenInvariantMessage([&] { VXMethod::methodWithJSONDictionary(json(text)); }), message) << text;
}

TEST(VXMethod, RuntimeMessages) {
  registerAll();
  id cls = VXMethod::staticClass()->self();
  id model = MDTModel::staticClass()->self();
  auto argument = VXMethodArgument::notNullInt();
  // A nil argument gives an empty list, and this form sets no property.
  auto made =
      objc::send<Ref<VXMethod>>(cls, "methodWithObjectClass:andSelfTargetPropertyAndSelector:andMethodArgument:", model,
                                std::string("reload:"), id());
  EXPECT_TRUE(made->methodArgumentsArray().empty());
  EXPECT_EQ(made->targetPropertyKey(), std::nullopt);

  auto full = objc::send<Ref<VXMethod>>(
      VXMethod::staticClass()->createInstance(),
      "initWithObjectClass:andTargetProperty:andSelector:andMethodArgumentsArray:andReturn:", model,
      NSString::stringWithUTF8String("view"), std::string("load:"), NSArray::arrayWithObjects({argument}),
      VXMethodArgument::notNullBool());
  // The property passed as a string object appears in the identifier.
  EXPECT_EQ(objc::send<std::string>(full, "methodUniqueIdentifier"), "MDTModel|load:|view");
  EXPECT_EQ(full->methodArgumentsArray().at(0), argument);
  // The runtime form of argumentName, taking an NSInteger index.
  EXPECT_EQ(objc::send<std::string>(full, "argumentNameAt:", NSInteger{0}), "load");
  EXPECT_EQ(objc::send(full, "withCustomDisplaySelector:", std::string("Load")), full);
  EXPECT_EQ(objc::send<std::string>(full, "customDisplaySelector"), "Load");

  auto found = objc::send(VXMethod::staticClass()->createInstance(),
                          "initWithMethodUniqueIdentifier:", std::string("MDTModel|URL|view"));
  EXPECT_EQ(objc::send<std::string>(found, "targetPropertyKey"), "view");
  // Argument lists must hold descriptors.
  EXPECT_THROW(objc::send(cls, "methodWithObjectClass:andSelfTargetPropertyAndSelector:andMethodArgumentsArray:", model,
                          std::string("x:"), NSArray::arrayWithObjects({NSString::stringWithUTF8String("no")})),
               NSException);
}

// ---------------------------------------------------------------------------
// Function parameters

TEST(VXFunctionParameter, EqualityJSONAndDescribedMethod) {
  registerAll();
  // The self parameter is index -1, so it equals and hashes as index -1 does.
  auto self = VXFunctionParameter::forSelf();
  EXPECT_TRUE(self->isEqual(VXFunctionParameter::functionParameterWithIndex(-1).get()));
  EXPECT_EQ(self->hash(), VXFunctionParameter::functionParameterWithIndex(-1)->hash());
  EXPECT_FALSE(self->isEqual(VXFunctionParameter::functionParameterWithIndex(0).get()));
  EXPECT_EQ(jsonText(self->jsonDictionary()), R"({"parameterIndex":-1})");
  EXPECT_EQ(VXFunctionParameter::functionParameterWithJSONDictionary(json(R"({"parameterIndex":2})"))->parameterIndex(),
            2);
  // A missing, textual or boolean index fails; only a number is read.
  for (const char* text : {R"({})", R"({"parameterIndex":"2"})", R"({"parameterIndex":true})"})
    EXPECT_EQ(brokenInvariantMessage([&] { VXFunctionParameter::functionParameterWithJSONDictionary(json(text)); }),
              "VXFunctionParameter JSON without a numeric parameterIndex")
        << text;

  id cls = VXFunctionParameter::staticClass()->self();
  // The class message exposes the same -1.
  EXPECT_EQ(objc::send<NSInteger>(cls, "VXFunctionParameterSelf"), -1);
  EXPECT_TRUE(objc::send(cls, "functionParameterForSelf")->isEqual(self));
  // The described method returns a non-nil object of any class.
  auto method = VXMethod::methodWithMethodUniqueIdentifier("VXFunctionParameter|returnValueOf:");
  EXPECT_TRUE(method->returnMethodArgument()->isEqual(
      VXMethodArgument::notNullClassMethodArgument(NSObject::staticClass()).get()));
  auto parameter = VXFunctionParameter::functionParameterWithIndex(3);
  // Sending it to the class gives back the very parameter passed in.
  EXPECT_EQ(objc::send(method->objectClass()->self(), method->selector(), id(parameter)), parameter);
}

// ---------------------------------------------------------------------------
// Type descriptors

TEST(SelectParameterTypeDTO, DescribesMethodArguments) {
  registerAll();
  struct Case {
    Ref<VXMethodArgument> argument;
    ObjCClass* typeClass;
    std::optional<std::string> uniqueId;
    std::optional<bool> isArray;
  };
  // A block slot given a list class.
  auto blockList = make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBlock, true);
  blockList->setArrayClass(NSString::staticClass());
  // Primitives map to their object classes: int to IntNumber, bool to BooleanNumber, float to
  // NSNumber; a VX object keeps its id; a block with a list class is a list of that class; no
  // argument gives an empty descriptor.
  const Case cases[] = {
      {nullptr, nullptr, std::nullopt, std::nullopt},
      {VXMethodArgument::notNullInt(), IntNumber::staticClass(), std::nullopt, false},
      {VXMethodArgument::notNullBool(), BooleanNumber::staticClass(), std::nullopt, false},
      {VXMethodArgument::notNullFloat(), NSNumber::staticClass(), std::nullopt, false},
      {VXMethodArgument::nullableNSStringClass(), NSString::staticClass(), std::nullopt, false},
      {VXMethodArgument::notNullVXObjectMethodArgument("MDTModel_5"), MDTModel::staticClass(), "MDTModel_5", false},
      {make()->initWithArrayVXObjectUniqueId("MDTModel_5", true), MDTModel::staticClass(), "MDTModel_5", true},
      {blockList, NSString::staticClass(), std::nullopt, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    const auto& c = cases[i];
    auto dto = SelectParameterTypeDTO::withMethodArg(c.argument);
    EXPECT_TRUE(dto->isEqual(SelectParameterTypeDTO::withTypeClass(c.typeClass, c.uniqueId, c.isArray).get()));
  }
  // A block slot without a list class cannot be described.
  EXPECT_EQ(
      brokenInvariantMessage([] {
        SelectParameterTypeDTO::withMethodArg(make()->initWithArgumentClass(nullptr, VXMethodArgumentTypeBlock, true));
      }),
      "SelectParameterTypeDTO not sypporting type .block");
}

TEST(SelectParameterTypeDTO, DescribesVariablesComparesAndCopies) {
  registerAll();
  auto variable = std::make_shared<MDTVariable>();
  variable->variableClass = NSString::staticClass();
  EXPECT_TRUE(SelectParameterTypeDTO::withVariable(variable)->isEqual(
      SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false).get()));
  variable->arrayClass = MDTModel::staticClass();
  variable->vxObjectUniqueId = "MDTModel_3";
  EXPECT_TRUE(SelectParameterTypeDTO::withVariable(variable)->isEqual(
      SelectParameterTypeDTO::withTypeClass(MDTModel::staticClass(), "MDTModel_3", true).get()));
  // No variable gives a descriptor that is not ready.
  EXPECT_FALSE(SelectParameterTypeDTO::withVariable(nullptr)->ready());

  auto dto = SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, true);
  EXPECT_TRUE(dto->ready());
  // Ready needs isArray set; a class and an id alone are not enough.
  EXPECT_FALSE(SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), "X_1", std::nullopt)->ready());
  // isArray takes part in equality: unset, false and true all differ.
  EXPECT_FALSE(
      dto->isEqual(SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, std::nullopt).get()));
  EXPECT_FALSE(dto->isEqual(SelectParameterTypeDTO::withTypeClass(NSString::staticClass(), std::nullopt, false).get()));
  EXPECT_FALSE(dto->isEqual(NSString::stringWithUTF8String("NSString").get()));
  // copyWithZone: makes a separate, equal object with the same hash.
  auto copy = cast<SelectParameterTypeDTO>(objc::send(dto, "copyWithZone:", id()));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, dto);
  EXPECT_TRUE(copy->isEqual(dto.get()));
  EXPECT_EQ(copy->hash(), dto->hash());
  copy->setIsArray(false);
  // Changing the copy leaves the original alone.
  EXPECT_EQ(dto->isArray(), true);
  // Its runtime name carries a module prefix, as its method identifiers do.
  EXPECT_EQ(SelectParameterTypeDTO::staticClass()->name(), "VXFCore.SelectParameterTypeDTO");
}

// Entries listed with the descriptors their C++ signatures imply.
class MDTDeduced : public NSObject {
  VX_OBJECT(MDTDeduced, NSObject)
 public:
  // NSInteger and bool arguments become non-null int and bool slots, and the float result a
  // non-null float.
  float scaled(NSInteger factor, bool rounded) const { return rounded ? float(factor) : 0.5f; }
  // A string_view argument becomes non-null NSString, an optional string result nullable NSString.
  std::optional<std::string> title(std::string_view key) const { return std::string(key); }
  // A const reference argument becomes non-null, a Ref argument nullable, and the Ref result a
  // nullable NSArray.
  Ref<NSArray> wrap(const NSString& text, Ref<NSString> spare) const {
    return NSArray::arrayWithObjects({text.self(), spare});
  }
  // A void result gives no result descriptor.
  void clear() {}
  static void declareRuntimeFace(VXClassDeclaration<MDTDeduced>& d) {
    // listed takes the builder name, the argument names and the result name; the empty first name
    // leaves that argument unnamed, as its expected notNullInt() shows.
    d.method("scaled:rounded:", &MDTDeduced::scaled).listed("method_scaled", {"", "Rounded"}, "Scaled");
    d.method("title:", &MDTDeduced::title).listed("method_title");
    d.method("wrap:spare:", &MDTDeduced::wrap).listed("method_wrap");
    d.method("clear", &MDTDeduced::clear).listed("method_clear");
  }
};

TEST(VXMethod, ListedEntriesTakeTheDescriptorsTheirSignaturesImply) {
  objc::declareClasses<MDTDeduced>();
  ObjCClass* cls = MDTDeduced::staticClass();
  using A = VXMethodArgument;
  struct Row {
    const char* builder;
    std::vector<Ref<A>> arguments;
    Ref<A> result;
  };
  const Row rows[] = {
      {"method_scaled", {A::notNullInt(), A::notNullBool("Rounded")}, A::notNullFloat("Scaled")},
      {"method_title", {A::notNullNSStringClass()}, A::nullableNSStringClass()},
      {"method_wrap",
       {A::notNullClassMethodArgument(NSString::staticClass()),
        A::nullableClassMethodArgument(NSString::staticClass())},
       A::nullableClassMethodArgument(NSArray::staticClass())},
      {"method_clear", {}, nullptr},
  };
  // isEqual ignores nullability and name, so both are compared as well; two nulls count as the
  // same.
  auto same = [](const Ref<A>& got, const Ref<A>& want) {
    if (!got || !want) return got == want;
    return got->isEqual(want.get()) && got->canBeNil() == want->canBeNil() && got->name() == want->name();
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.builder);
    // Finds the entry by the builder name given to listed.
    Ref<VXMethod> method = describedMethod(cls, row.builder);
    ASSERT_TRUE(method);
    ASSERT_EQ(method->methodArgumentsArray().size(), row.arguments.size());
    for (size_t i = 0; i < row.arguments.size(); ++i)
      EXPECT_TRUE(same(method->methodArgumentsArray()[i], row.arguments[i])) << "argument " << i;
    EXPECT_TRUE(same(method->returnMethodArgument(), row.result));
  }
}

}  // namespace

}  // namespace MethodDescriptorsTests
