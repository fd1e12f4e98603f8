#pragma once

// Makes field placeholders, picture fields and barcode data read the open list's
// current record (and serial numbers count while a job runs). Called once at start-up
// and by the command-line tools.
void installListMerge();
