#pragma once
/// Makes ten view classes of the core (buttons, labels, text views, search
/// bars, text fields, image views, switches, tables, collections and
/// pickers) conform to VXViewUpdateFromVXVariableProtocol, so that a bound
/// variable, an event action parameter or a response parameter updates
/// them; subclasses inherit the conformance. Idempotent; registers the core
/// first.
void registerVXFVXViewUpdateFromVXVariableProtocol();
