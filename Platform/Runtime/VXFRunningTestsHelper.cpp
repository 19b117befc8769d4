/*
 * One process-wide flag, atomic so any thread can read it while another sets it.
 */
#include "Platform/Runtime/VXFRunningTestsHelper.h"

#include <atomic>

namespace {
std::atomic<bool> runningTests{false};
}

bool VXFRunningTestsHelper::isRunningTests() { return runningTests.load(); }

void VXFRunningTestsHelper::setRunningTests(bool running) { runningTests.store(running); }
