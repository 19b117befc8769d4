#pragma once
/// Registers the application folder, application information, image asset,
/// protocol, custom fonts and tags classes with the runtime. Idempotent.
void registerApplicationResourcesClasses();
