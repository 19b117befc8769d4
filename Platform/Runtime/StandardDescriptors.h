#pragma once
// The process's standard descriptors, 0 to 2, made safe to lean on before
// the process opens anything.
//
// A descriptor a parent left closed (`0<&-`, `>&-`) is the lowest free
// one: the first file or pipe the process opens takes it, and text meant
// for the user is then read from or written into that file. `fillClosed`
// puts /dev/null on each one closed, opened the way that fails as the
// closed descriptor did: standard input for writing only, so that reading
// it fails (EBADF); standard output and error for reading only, so that
// writing them fails (EBADF). What a closed descriptor would have done is
// kept, and no later file takes its number.
class StandardDescriptors {
 public:
  /// Fills the descriptors among 0 to 2 that are closed. Called first in
  /// main, before anything opens a file; later calls change nothing.
  static void fillClosed();
  /// Whether `descriptor` (0 to 2) was closed when fillClosed ran.
  static bool wasClosed(int descriptor);
};
