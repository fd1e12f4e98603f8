#pragma once

#include "dialogs/scantypes.h"

#include <QString>

class QWidget;

// The two scanner calls of the picture dialog, each with its windows: choosing the
// source, and acquiring one picture into a file. Both run in the scanner helper
// (scanclient.h) behind a window that keeps answering; owner is the window they
// belong to.
// 0 is success; any other result leaves everything as it was.
enum ScannerResult : int {
    ScannerOk = 0,
    ScannerNotFound = 1, // no scanner library, no device: the caller tells the user
    ScannerCancelled = 2,
    ScannerFailed = 3, // the reason has been shown
};

// "스캐너 선택" over the devices SANE finds; the choice holds for the rest of the run.
int ScannerSelectImageSource(QWidget *owner);
// One picture from the chosen device (the first one found when none was chosen),
// written as a BMP file under fileName.
int ScannerAcquireToFilename(QWidget *owner, const QString &fileName);

// The device and values the next scan uses.
ScanSettings &currentScanSettings();
