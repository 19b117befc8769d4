#pragma once

/// Registers the number classes, the number operations and the type
/// descriptors (Models/Values) with the runtime. Idempotent.
void registerVXFCoreMethodDescriptors();
