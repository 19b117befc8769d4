#pragma once

/// Registers the method descriptors, function parameters, number classes,
/// number operations and type descriptors with the runtime. Idempotent.
void registerVXFCoreMethodDescriptors();
