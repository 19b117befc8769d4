#include "VXFCore/Models/Values/IntNumber.h"

#include "VXFCore/Models/Values/NumberInitialisers.h"
#include "Platform/Runtime/ClassDeclaration.h"

void IntNumber::declareRuntimeFace(objc::ClassDeclaration<IntNumber>& d) { declareNumberInitialisers<IntNumber>(d); }
