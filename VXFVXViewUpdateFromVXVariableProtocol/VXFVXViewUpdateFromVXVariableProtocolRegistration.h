#pragma once
/// Makes the value views of the core (buttons, labels, text views, search
/// bars, text fields, image views and switches) conform to
/// VXViewUpdateFromVXVariableProtocol, so that a bound variable, an event
/// action parameter or a response parameter updates them. The list views
/// (tables, collections, pickers) conform in the core itself. Idempotent;
/// registers the core first.
void registerVXFVXViewUpdateFromVXVariableProtocol();
