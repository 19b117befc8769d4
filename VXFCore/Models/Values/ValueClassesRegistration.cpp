/*
 * Attaches the runtime face of the core value classes in a single pass. Each register function
 * adds protocols, properties, and instance and class methods bound to C++ functions, and offers
 * described methods under their method_ identifiers. registerVXFCoreValueClasses runs all the
 * register functions once, then registers VXSize and NSDateOnly with the runtime. Lambdas adapt
 * C++ functions to the runtime's form, in which the receiver comes first.
 */
#include "Models/Values/ValueClassesRegistration.h"

#include <initializer_list>
#include <utility>

#include "Models/Invocations/AvailableMethodsProtocol.h"
#include "Models/Invocations/VXMethod.h"
#include "Models/VXSize/VXSize.h"
#include "Models/Values/NSDateOnly.h"
#include "Models/Values/NSMutableArray+VXFCore.h"
#include "Models/Values/NSNull+VXFCore.h"
#include "Models/Values/UIColor+VXFCore.h"
#include "Models/Values/UIFont+VXFCore.h"
#include "Models/Values/UIImage+VXFCore.h"
#include "Runtime/ObjCRuntime.h"

namespace {

void registerSize() {
  ObjCClass* c = VXSize::staticClass();
  // Size adopts both archive protocols, while null, colour, font and image adopt only
  // JSONDictEncodable.
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addProtocol(objc::protocol("JSONDictDecodable"));
  // width and height become runtime properties backed by their getter and setter pairs.
  c->addProperty("width", &VXSize::width, &VXSize::setWidth);
  c->addProperty("height", &VXSize::height, &VXSize::setHeight);
  c->addInstanceMethod("initWithWidth:height:", &VXSize::initWithWidth);
  c->addInstanceMethod("JSONDictionary", +[](VXSize* self) { return self->jsonDictionary(); });
  // Unlike colour, font and image, the size decodes into the receiver itself instead of ignoring
  // it.
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](VXSize* self, Ref<NSDictionary> json) { return self->initWithJSONDictionary(json); });
  c->addClassMethod("classInitWithWidth:height:", &VXSize::classInit);
  c->addClassMethod("isValidVXSizeJSONDictionaryWithJsonDictionary:", &VXSize::isValidVXSizeJSONDictionary);
  // Each pair links a method_ identifier to its VXSize member, so the described method can be
  // offered.
  AvailableMethodsProtocol::offer(c, {{"method_classInit", &VXSize::method_classInit},
                   {"method_getWidth", &VXSize::method_getWidth},
                   {"method_getHeight", &VXSize::method_getHeight},
                   {"method_setWidth", &VXSize::method_setWidth},
                   {"method_setHeight", &VXSize::method_setHeight}});
}

void registerDateOnly() {
  ObjCClass* c = NSDateOnly::staticClass();
  // init answers the receiver itself, not a new object.
  c->addInstanceMethod("init", +[](NSDateOnly* self) { return self->selfRef(); });
  c->addInstanceMethod("initWithTimeIntervalSinceReferenceDate:",
                       +[](NSDateOnly*, double seconds) { return std::make_shared<NSDateOnly>(seconds); });
}

void registerList() {
  using L = NSMutableArrayVXFCore;
  // The methods are added to the mutable array class itself, so each mutable array answers these
  // list selectors.
  ObjCClass* c = NSMutableArray::staticClass();
  c->addClassMethod("createEmptyList", &L::createEmptyList);
  // Methods that take an index or search for an object go through NSMutableArrayVXFCore helpers.
  // addObject:, count and removeAllObjects call the array directly.
  c->addInstanceMethod("insertObject:at:",
                       +[](NSMutableArray* self, id object, NSInteger index) { L::insertObject(*self, object, index); });
  c->addInstanceMethod("addObject:", +[](NSMutableArray* self, id object) { self->addObject(object); });
  // count is cast to NSInteger, so the runtime receives a signed whole number.
  c->addInstanceMethod("count", +[](NSMutableArray* self) { return static_cast<NSInteger>(self->count()); });
  c->addInstanceMethod("objectAtIndex:", +[](NSMutableArray* self, NSInteger index) { return L::objectAtIndex(*self, index); });
  c->addInstanceMethod("replaceObjectAtIndex:withObject:", +[](NSMutableArray* self, NSInteger index, id object) {
    L::replaceObjectAtIndex(*self, index, object);
  });
  c->addInstanceMethod("removeObjectAtIndex:",
                       +[](NSMutableArray* self, NSInteger index) { L::removeObjectAtIndex(*self, index); });
  c->addInstanceMethod("removeAllObjects", +[](NSMutableArray* self) { self->removeAllObjects(); });
  c->addInstanceMethod("removeLastObject", +[](NSMutableArray* self) { L::removeLastObject(*self); });
  c->addInstanceMethod("indexOfObject:", +[](NSMutableArray* self, id object) { return L::indexOfObject(*self, object); });
  c->addInstanceMethod("customRemoveObject:", +[](NSMutableArray* self, id object) { L::customRemoveObject(*self, object); });
  c->addInstanceMethod("customContains:", +[](NSMutableArray* self, id object) { return L::customContains(*self, object); });
  // Twelve described list methods are offered; their identifiers differ from the selectors, for
  // example method_appendObject for addObject:.
  AvailableMethodsProtocol::offer(c, {{"method_createEmptyList", &L::method_createEmptyList},
                   {"method_insertObjectAt", &L::method_insertObjectAt},
                   {"method_appendObject", &L::method_appendObject},
                   {"method_count", &L::method_count},
                   {"method_getObjectAtIndex", &L::method_getObjectAtIndex},
                   {"method_setObjectAtIndex", &L::method_setObjectAtIndex},
                   {"method_removeObjectAtIndex", &L::method_removeObjectAtIndex},
                   {"method_removeAllObjects", &L::method_removeAllObjects},
                   {"method_removeLastObject", &L::method_removeLastObject},
                   {"method_customRemoveObject", &L::method_customRemoveObject},
                   {"method_customContainsObject", &L::method_customContainsObject},
                   {"method_indexOfObject", &L::method_indexOfObject}});
}

void registerNull() {
  ObjCClass* c = NSNull::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  // A class method with no receiver, so the lambda takes no parameters.
  c->addClassMethod("nullObject", +[] { return NSNullVXFCore::nullObject(); });
  // The receiver is ignored, and the helper decides what the dictionary yields.
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](NSNull*, Ref<NSDictionary> json) { return NSNullVXFCore::nullWithJSONDictionary(json); });
  c->addInstanceMethod("JSONDictionary", +[](NSNull*) { return NSNullVXFCore::jsonDictionary(); });
  // Null offers one described method only.
  AvailableMethodsProtocol::offer(c, {{"method_null", &NSNullVXFCore::method_null}});
}

void registerColor() {
  using C = UIColorVXFCore;
  ObjCClass* c = UIColor::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](UIColor*, Ref<NSDictionary> json) { return C::colorWithJSONDictionary(json); });
  c->addInstanceMethod("JSONDictionary", +[](UIColor* self) { return C::jsonDictionary(*self); });
  c->addClassMethod("classInitWithRed255:green255:blue255:alpha:", &C::classInitWithRed255);
  // The lambda takes an owned string from the runtime and passes it on as a view.
  c->addClassMethod("classInitWithHex:alpha:",
                    +[](std::string hex, float alpha) { return C::classInitWithHex(hex, alpha); });
  // The *Component methods answer CGFloat, while the get*Component ones narrow to float.
  c->addInstanceMethod("redComponent", &UIColor::red);
  c->addInstanceMethod("greenComponent", &UIColor::green);
  c->addInstanceMethod("blueComponent", &UIColor::blue);
  c->addInstanceMethod("alphaComponent", &UIColor::alpha);
  c->addInstanceMethod("getRedComponent", +[](UIColor* self) { return static_cast<float>(self->red()); });
  c->addInstanceMethod("getGreenComponent", +[](UIColor* self) { return static_cast<float>(self->green()); });
  c->addInstanceMethod("getBlueComponent", +[](UIColor* self) { return static_cast<float>(self->blue()); });
  c->addInstanceMethod("getAlphaComponent", +[](UIColor* self) { return static_cast<float>(self->alpha()); });
  c->addInstanceMethod("isEqualToColor:", +[](UIColor* self, id other) { return C::isEqualToColor(*self, other); });
  // Six described colour methods, in the same order as the colour declaration lists them.
  AvailableMethodsProtocol::offer(c, {{"method_classinit_RedGreenBlue255Alpha", &C::method_classinit_RedGreenBlue255Alpha},
                   {"method_classinit_HEXAlpha", &C::method_classinit_HEXAlpha},
                   {"method_getRedComponent", &C::method_getRedComponent},
                   {"method_getBlueComponent", &C::method_getBlueComponent},
                   {"method_getGreenComponent", &C::method_getGreenComponent},
                   {"method_getAlphaComponent", &C::method_getAlphaComponent}});
}

void registerFont() {
  // Font gets its archive operations and defaultFontWithSize:, but no described methods.
  ObjCClass* c = UIFont::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](UIFont*, Ref<NSDictionary> json) { return UIFontVXFCore::fontWithJSONDictionary(json); });
  c->addInstanceMethod("JSONDictionary", +[](UIFont* self) { return UIFontVXFCore::jsonDictionary(*self); });
  c->addClassMethod("defaultFontWithSize:", &UIFontVXFCore::defaultFont);
}

void registerImage() {
  // Image gets its archive operations only.
  ObjCClass* c = UIImage::staticClass();
  c->addProtocol(objc::protocol("JSONDictEncodable"));
  c->addInstanceMethod("initWithJSONDictionary:",
                       +[](UIImage*, Ref<NSDictionary> json) { return UIImageVXFCore::imageWithJSONDictionary(json); });
  c->addInstanceMethod("JSONDictionary", +[](UIImage* self) { return UIImageVXFCore::jsonDictionary(*self); });
}

}  // namespace

void registerVXFCoreValueClasses() {
  // The initialiser of a function-local static runs once, even when the first calls come from
  // several threads, so repeated calls do not add the methods again.
  static const bool done = [] {
    registerSize();
    registerDateOnly();
    registerList();
    registerNull();
    registerColor();
    registerFont();
    registerImage();
    // Called after all members are added; of the seven classes set up above, only these two are
    // passed to it.
    objc::registerClasses<VXSize, NSDateOnly>();
    // The value only marks that setup has run.
    return true;
  }();
  (void)done;
}
