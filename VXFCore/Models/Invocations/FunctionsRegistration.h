#pragma once

/// Registers the invocation base, call frames, function interfaces, user
/// functions and function invocations with the object runtime, and fills in
/// the interpreter's hooks of the models. Idempotent.
void registerVXFCoreFunctions();
