#include "Models/Values/IntNumber.h"

#include "Models/Values/NumberInitialisers.h"
#include "Runtime/ClassDeclaration.h"

void IntNumber::declareRuntimeFace(objc::ClassDeclaration<IntNumber>& d) { declareNumberInitialisers<IntNumber>(d); }
