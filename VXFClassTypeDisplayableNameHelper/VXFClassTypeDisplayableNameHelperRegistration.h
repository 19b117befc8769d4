#pragma once
/// Registers the object-name cache and the type-name conformances of
/// arguments, variables and models with the runtime. Idempotent; registers
/// the core first.
void registerVXFClassTypeDisplayableNameHelper();
