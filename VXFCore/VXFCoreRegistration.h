#pragma once
/// Registers the core's classes, protocols and described methods with the
/// runtime. Idempotent; registers the platform first.
void registerVXFCore();
