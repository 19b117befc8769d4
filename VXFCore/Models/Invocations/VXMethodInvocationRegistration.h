#pragma once

/// Registers the method invocation, the dynamic invocation bridge, the block
/// argument descriptor and its block maker, and the placeholder replacement
/// of invocations, lists and dictionaries with the object runtime; lets
/// descriptors read their block form. Idempotent.
void registerVXFCoreMethodInvocations();
