#pragma once

/// Registers the segue and tab bar classes (VXSegue, VXTabBarSegueInfo,
/// VXTabBarItem, VXTabBarController) after the screen classes. Idempotent.
void registerSegueClasses();
