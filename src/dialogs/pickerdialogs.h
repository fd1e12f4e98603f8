#pragma once

// Connects the shape dialog and the pickers (colour palette, date and time, zoom) to
// the designer's dialog hooks.
void installPickerDialogs();
