#pragma once

/// Registers VXView, VXLayoutConstraint and VXPinConstraint with their
/// selectors. Idempotent.
void registerVXViewClasses();
