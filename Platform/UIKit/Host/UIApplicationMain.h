#pragma once
// The app's entry point: runs the headless host (HeadlessHost) on the
// process's arguments, standard input and output, and answers the exit
// status for main to return. The process handles TERM, INT and HUP from
// then on (EndingSignals.h) and is the reaper of its descendants' orphans.
//
// `principalClassName`: empty (or "UIApplication") for the shared
// UIApplication. `delegateClassName`: the runtime name of the application
// delegate class; a plain name also finds the one module-qualified class of
// that name ("AppDelegate" finds "Module.AppDelegate").
#include <string_view>

int UIApplicationMain(int argc, char* argv[], std::string_view principalClassName, std::string_view delegateClassName);
