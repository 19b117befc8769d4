#pragma once
/// Tells whether tests are running. Only test mains set the flag.
class VXFRunningTestsHelper {
 public:
  static bool isRunningTests();
  static void setRunningTests(bool running);
};
