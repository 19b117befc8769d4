#pragma once
/// Registers the backend client's classes with the runtime (after
/// registerPlatform). Idempotent; the app and the test mains that use the
/// backend call it.
void registerPlatformFirebase();
