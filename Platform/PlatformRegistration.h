#pragma once
/// Registers the stand-in classes with the runtime. Idempotent; every
/// program and test main calls it before anything else.
void registerPlatform();
