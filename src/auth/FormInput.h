#pragma once

class QWidget;

// Key and focus behaviour of the sign-in, password and user forms, until the shared
// input filters of src/common take their place.
namespace AuthInput {

// Enter in any field of the form moves the focus on as Tab does; on a button it still
// presses the button.
void installEnterAsTab(QWidget* form);

// The field turns light grey (239, 239, 239) while it has the focus, white otherwise.
void installFocusColour(QWidget* field);

} // namespace AuthInput
