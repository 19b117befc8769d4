#pragma once
/// Registers the backend's classes with the runtime. Idempotent; registers
/// the core and the backend client first.
void registerVXFBackend();

/// registerVXFBackend() under a name the app finds when it loads the
/// library at run time.
extern "C" void vxRegisterVXFBackend();
