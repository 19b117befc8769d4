#pragma once

/// Registers models, their registry of live objects, the model JSON mapper
/// and variables with the object runtime. Idempotent.
void registerVXModelClasses();
