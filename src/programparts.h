#pragma once

// Connects the parts of the program to one another: the design file dialogs, the
// barcode drawer, the list merge and dialogs, the designer, the print windows and the
// object dialogs. main() runs it before the first window; the start-up tests run the
// same function, so they see the program as it is wired.
void installProgramParts();
