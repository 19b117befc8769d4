#pragma once

/// Registers the value classes and the categories on platform value types
/// (sizes, date-only dates, lists, the null object, colours, fonts and
/// images) with the object runtime. Idempotent.
void registerVXFCoreValueClasses();
