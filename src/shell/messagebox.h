#pragma once

// Registers the message box of the windows as the handler of showMessage().
void installWidgetMessageHandler();
