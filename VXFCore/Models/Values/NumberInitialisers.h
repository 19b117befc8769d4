#pragma once
// The initialisers of the number classes that mark a slot's kind
// (IntNumber, BooleanNumber): each answers a new number of the class holding
// the value unchanged; the receiver, made without a value, is dropped. The
// one from an archive ("initWithCoder:") answers none.
#include <memory>

#include "Platform/Foundation/NSNumber.h"

template <class N, class V, class Declaration> void declareNumberInitialiser(Declaration& d, const char* selector) {
  d.method(
      selector, +[](N*, V value) { return std::make_shared<N>(Slot(value)); });
}

template <class N, class Declaration> void declareNumberInitialisers(Declaration& d) {
  d.readsNoArchives();
  declareNumberInitialiser<N, signed char>(d, "initWithChar:");
  declareNumberInitialiser<N, unsigned char>(d, "initWithUnsignedChar:");
  declareNumberInitialiser<N, short>(d, "initWithShort:");
  declareNumberInitialiser<N, unsigned short>(d, "initWithUnsignedShort:");
  declareNumberInitialiser<N, int>(d, "initWithInt:");
  declareNumberInitialiser<N, unsigned int>(d, "initWithUnsignedInt:");
  declareNumberInitialiser<N, long long>(d, "initWithLongLong:");
  declareNumberInitialiser<N, unsigned long long>(d, "initWithUnsignedLongLong:");
  declareNumberInitialiser<N, float>(d, "initWithFloat:");
  declareNumberInitialiser<N, double>(d, "initWithDouble:");
  declareNumberInitialiser<N, bool>(d, "initWithBool:");
  declareNumberInitialiser<N, NSInteger>(d, "initWithInteger:");
  declareNumberInitialiser<N, NSUInteger>(d, "initWithUnsignedInteger:");
}
