#pragma once
/// Registers the described methods on Foundation and UIKit types with the
/// runtime. Idempotent; registers the core first.
void registerVXFMethodsFoundation();
