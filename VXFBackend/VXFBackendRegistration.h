#pragma once
/// Registers the backend's classes with the runtime. Idempotent; registers
/// the core and the backend client first.
void registerVXFBackend();
