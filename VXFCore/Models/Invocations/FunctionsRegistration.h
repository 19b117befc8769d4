#pragma once

/// Registers the invocation base and its archive, call frames, function
/// interfaces, user functions, function invocations, the if and for-each
/// statements, the available-methods table and the handler of block values
/// with the object runtime, and fills in the interpreter's hooks of the
/// models and the invocation reader. Idempotent.
void registerVXFCoreFunctions();
