/*
 * Gives the whole-number class only the shared number initialisers on the runtime.
 */
#include "VXFCore/Models/Values/IntNumber.h"

#include "Platform/Runtime/ClassDeclaration.h"
#include "VXFCore/Models/Values/NumberInitialisers.h"

void IntNumber::declareRuntimeFace(objc::ClassDeclaration<IntNumber>& d) { declareNumberInitialisers<IntNumber>(d); }
