#pragma once
// The backend library is not linked by the app: an application without a
// backend project maps none of it (nor the backend client, nor SQLite). The
// app declares the backend's host options and command up front, and loads
// the library when the application read names a backend project; the
// options given are then handed to it. A value the library refuses, or
// `--backend hosted` for an application without a backend project, stops
// the launch as a bad option (HeadlessHostOptions::BadOption).
class BackendLoader {
 public:
  /// Declares the options and the command, and sets the loader the
  /// application's reading runs. Once, before the host reads its options.
  static void install();
  /// Loads and registers the backend library, once; a library that cannot
  /// be loaded stops the launch with the reason.
  static void load();
};
