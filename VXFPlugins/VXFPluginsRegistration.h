#pragma once
/// Registers the plugins' classes and described methods with the runtime.
/// Idempotent; registers the core first.
void registerVXFPlugins();
