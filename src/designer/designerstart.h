#pragma once

// Registers the designer frmDesign as the main window start-up opens for the designer.
void installDesigner();
