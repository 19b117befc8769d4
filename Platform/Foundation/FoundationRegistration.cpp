/*
 * Attaches C++ implementations to Foundation classes' runtime class objects under their selector
 * names, then registers those classes with the runtime. The three bind functions each fill one
 * group of classes; registerFoundationClasses() runs them and the registration once per process,
 * bindings first. Captureless lambdas with a leading "+" become plain function pointers; they are
 * used where a binding spells out its own parameter or result types, such as an NSUInteger result
 * or a std::string argument, and elsewhere the member function pointer is bound directly.
 */
#include "Foundation/NSArray.h"
#include "Foundation/NSBundle.h"
#include "Foundation/NSCharacterSet.h"
#include "Foundation/NSData.h"
#include "Foundation/NSDate.h"
#include "Foundation/NSDictionary.h"
#include "Foundation/NSError.h"
#include "Foundation/NSFileManager.h"
#include "Foundation/NSIndexPath.h"
#include "Foundation/NSMutableArray.h"
#include "Foundation/NSMutableDictionary.h"
#include "Foundation/NSNotification.h"
#include "Foundation/NSNotificationCenter.h"
#include "Foundation/NSNull.h"
#include "Foundation/NSNumber.h"
#include "Foundation/NSString.h"
#include "Foundation/NSTimer.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSUUID.h"
#include "Foundation/NSUserDefaults.h"
#include "Runtime/ObjCRuntime.h"

namespace {

// The selectors that described methods and the interpreter send to
// Foundation objects by name. Sizes and indexes cross as NSUInteger ("Q").
void bindCollections() {
  ObjCClass* array = NSArray::staticClass();
  // A lambda's first parameter is the receiver; the selector's arguments follow in order.
  array->addInstanceMethod("count", +[](NSArray* self) -> NSUInteger { return self->count(); });
  array->addInstanceMethod("objectAtIndex:", +[](NSArray* self, NSUInteger i) { return self->objectAtIndex(i); });
  array->addInstanceMethod("firstObject", &NSArray::firstObject);
  array->addInstanceMethod("lastObject", &NSArray::lastObject);
  array->addInstanceMethod("containsObject:", +[](NSArray* self, id object) { return self->containsObject(object); });
  array->addInstanceMethod("indexOfObject:", +[](NSArray* self, id object) -> NSUInteger {
    size_t index = self->indexOfObject(object);
    // The array's own not-found index becomes NSNotFound, the value a caller by selector tests
    // against.
    return index == NSArray::NotFound ? NSUInteger(NSNotFound) : NSUInteger(index);
  });
  ObjCClass* mutableArray = NSMutableArray::staticClass();
  mutableArray->addInstanceMethod("addObject:", &NSMutableArray::addObject);
  mutableArray->addInstanceMethod("insertObject:atIndex:",
                                  +[](NSMutableArray* self, id object, NSUInteger i) { self->insertObject(object, i); });
  mutableArray->addInstanceMethod("replaceObjectAtIndex:withObject:", +[](NSMutableArray* self, NSUInteger i, id object) {
    self->replaceObjectAtIndex(i, object);
  });
  mutableArray->addInstanceMethod("removeObjectAtIndex:",
                                  +[](NSMutableArray* self, NSUInteger i) { self->removeObjectAtIndex(i); });
  mutableArray->addInstanceMethod("removeLastObject", &NSMutableArray::removeLastObject);
  // removeAllObjects is bound on each mutable class on its own, each to its own class's member.
  mutableArray->addInstanceMethod("removeAllObjects", +[](NSMutableArray* self) { self->removeAllObjects(); });

  ObjCClass* dictionary = NSDictionary::staticClass();
  dictionary->addInstanceMethod("count", +[](NSDictionary* self) -> NSUInteger { return self->count(); });
  dictionary->addInstanceMethod("objectForKey:", +[](NSDictionary* self, id key) { return self->objectForKey(key); });
  dictionary->addInstanceMethod("allKeys", &NSDictionary::allKeys);
  dictionary->addInstanceMethod("allValues", &NSDictionary::allValues);
  ObjCClass* mutableDictionary = NSMutableDictionary::staticClass();
  // setObject:forKey: takes the object first and the key second, the order of the selector's
  // parts.
  mutableDictionary->addInstanceMethod("setObject:forKey:",
                                       +[](NSMutableDictionary* self, id object, id key) { self->setObject(object, key); });
  mutableDictionary->addInstanceMethod("removeObjectForKey:",
                                       +[](NSMutableDictionary* self, id key) { self->removeObjectForKey(key); });
  mutableDictionary->addInstanceMethod("removeAllObjects", +[](NSMutableDictionary* self) { self->removeAllObjects(); });
}

void bindText() {
  ObjCClass* text = NSString::staticClass();
  // Members bound by pointer take their receiver and arguments from the member's own signature.
  text->addInstanceMethod("length", &NSString::length);
  text->addInstanceMethod("characterAtIndex:", &NSString::characterAtIndex);
  text->addInstanceMethod("substringFromIndex:", &NSString::substringFromIndex);
  text->addInstanceMethod("substringToIndex:", &NSString::substringToIndex);
  text->addInstanceMethod("containsString:", &NSString::containsString);
  text->addInstanceMethod("hasPrefix:", &NSString::hasPrefix);
  text->addInstanceMethod("hasSuffix:", &NSString::hasSuffix);
  text->addInstanceMethod("stringByAppendingString:", &NSString::stringByAppendingString);
  text->addInstanceMethod("stringByReplacingOccurrencesOfString:withString:",
                          &NSString::stringByReplacingOccurrencesOfString);
  text->addInstanceMethod("stringByTrimmingCharactersInSet:", &NSString::stringByTrimmingCharactersInSet);
  text->addInstanceMethod("lowercaseString", &NSString::lowercaseString);
  text->addInstanceMethod("uppercaseString", &NSString::uppercaseString);
  text->addInstanceMethod("capitalizedString", &NSString::capitalizedString);
  // The other string arrives as std::string, so compare: works on its text rather than on an
  // object.
  text->addInstanceMethod("compare:", +[](NSString* self, std::string other) { return self->compare(other); });
  text->addInstanceMethod("caseInsensitiveCompare:", &NSString::caseInsensitiveCompare);
  // Equality is a byte-for-byte comparison of the UTF-8 texts, with no normalization or case
  // folding.
  text->addInstanceMethod("isEqualToString:", +[](NSString* self, std::string other) { return self->UTF8String() == other; });
  text->addInstanceMethod("componentsSeparatedByString:", +[](NSString* self, std::string separator) {
    auto parts = self->componentsSeparatedByString(separator);
    // The parts are copied into a vector of id to make the NSArray the selector returns.
    return std::make_shared<NSArray>(std::vector<id>(parts.begin(), parts.end()));
  });
  text->addInstanceMethod("intValue", &NSString::intValue);
  text->addInstanceMethod("integerValue", &NSString::integerValue);
  text->addInstanceMethod("longLongValue", &NSString::longLongValue);
  text->addInstanceMethod("doubleValue", &NSString::doubleValue);
  text->addInstanceMethod("boolValue", &NSString::boolValue);
  // A class method's lambda has no receiver parameter; stringWithString: builds a new string from
  // the argument's UTF-8 text.
  text->addClassMethod("stringWithString:", +[](std::string value) { return NSString::stringWithUTF8String(value); });
}

void bindValues() {
  ObjCClass* number = NSNumber::staticClass();
  number->addInstanceMethod("boolValue", &NSNumber::boolValue);
  number->addInstanceMethod("intValue", &NSNumber::intValue);
  number->addInstanceMethod("integerValue", &NSNumber::integerValue);
  number->addInstanceMethod("longLongValue", &NSNumber::longLongValue);
  number->addInstanceMethod("doubleValue", &NSNumber::doubleValue);
  number->addInstanceMethod("floatValue", &NSNumber::floatValue);
  number->addInstanceMethod("stringValue", &NSNumber::stringValue);

  ObjCClass* date = NSDate::staticClass();
  date->addClassMethod("date", +[] { return NSDate::date(); });
  // Both date constructors take seconds: one counted from the Unix epoch, the other from the
  // reference date that Clock::dateNow() also counts from.
  date->addClassMethod("dateWithTimeIntervalSince1970:", +[](double seconds) { return NSDate::dateWithTimeIntervalSince1970(seconds); });
  date->addClassMethod("dateWithTimeIntervalSinceReferenceDate:",
                       +[](double seconds) { return NSDate::dateWithTimeIntervalSinceReferenceDate(seconds); });
  date->addInstanceMethod("timeIntervalSinceReferenceDate", &NSDate::timeIntervalSinceReferenceDate);
  date->addInstanceMethod("timeIntervalSince1970", &NSDate::timeIntervalSince1970);
  date->addInstanceMethod("timeIntervalSinceDate:", &NSDate::timeIntervalSinceDate);
  date->addInstanceMethod("dateByAddingTimeInterval:", &NSDate::dateByAddingTimeInterval);
  date->addInstanceMethod("compare:", &NSDate::compare);

  ObjCClass* url = NSURL::staticClass();
  url->addClassMethod("URLWithString:", +[](std::string text) { return NSURL::URLWithString(text); });
  url->addClassMethod("fileURLWithPath:", +[](std::string path) { return NSURL::fileURLWithPath(path); });
  url->addInstanceMethod("absoluteString", +[](NSURL* self) { return self->absoluteString(); });
  url->addInstanceMethod("scheme", &NSURL::scheme);
  url->addInstanceMethod("host", &NSURL::host);
  url->addInstanceMethod("port", &NSURL::port);
  url->addInstanceMethod("path", &NSURL::path);
  url->addInstanceMethod("query", &NSURL::query);
  url->addInstanceMethod("fragment", &NSURL::fragment);
  url->addInstanceMethod("lastPathComponent", &NSURL::lastPathComponent);
  url->addInstanceMethod("pathExtension", &NSURL::pathExtension);
  url->addInstanceMethod("URLByAppendingPathComponent:", &NSURL::URLByAppendingPathComponent);
  url->addInstanceMethod("isFileURL", &NSURL::isFileURL);

  ObjCClass* uuid = NSUUID::staticClass();
  uuid->addClassMethod("UUID", +[] { return NSUUID::UUID(); });
  uuid->addInstanceMethod("UUIDString", &NSUUID::UUIDString);

  ObjCClass* error = NSError::staticClass();
  error->addInstanceMethod("code", &NSError::code);
  error->addInstanceMethod("localizedDescription", &NSError::localizedDescription);

  ObjCClass* indexPath = NSIndexPath::staticClass();
  indexPath->addClassMethod("indexPathForRow:inSection:",
                            +[](NSInteger row, NSInteger section) { return NSIndexPath::indexPathForRowInSection(row, section); });
  indexPath->addClassMethod("indexPathForItem:inSection:", +[](NSInteger item, NSInteger section) {
    return NSIndexPath::indexPathForItemInSection(item, section);
  });
  indexPath->addInstanceMethod("section", &NSIndexPath::section);
  indexPath->addInstanceMethod("row", &NSIndexPath::row);
  indexPath->addInstanceMethod("item", &NSIndexPath::item);
  indexPath->addInstanceMethod("length", &NSIndexPath::length);
  indexPath->addInstanceMethod("indexAtPosition:", &NSIndexPath::indexAtPosition);
  indexPath->addInstanceMethod("compare:", &NSIndexPath::compare);
}

}  // namespace

void registerFoundationClasses() {
  // A function-local static is initialized once even when several threads call at the same time,
  // so the bindings and the registration happen exactly once and later calls return at once.
  static const bool done = [] {
    bindCollections();
    bindText();
    bindValues();
    // Registration comes after every bind call, so each class already has its selectors added when
    // it is registered.
    objc::registerClasses<NSNumber, NSString, NSData, NSNull, NSArray, NSMutableArray, NSDictionary,
                          NSMutableDictionary, NSCharacterSet, NSDate, NSURL, NSUUID, NSError, NSIndexPath, NSTimer,
                          NSNotification, NSNotificationCenter, NSUserDefaults, NSFileManager, NSBundle>();
    return true;
  }();
  (void)done;
}
