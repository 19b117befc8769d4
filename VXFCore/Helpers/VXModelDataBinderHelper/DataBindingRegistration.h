#pragma once

/// Registers the data binder, the per-application user defaults and the
/// singletons helper with the object runtime, with the protocols the binder
/// tests views for. Idempotent.
void registerDataBindingClasses();
