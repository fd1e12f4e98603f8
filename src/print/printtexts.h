#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The texts of printing, the print dialog and the preview, kept in one place. Line
// breaks are carriage return + line feed, as in every message of the program.
namespace PrintText {

// The status help text shown when the repeat count is below 1 (string 602).
inline constexpr int CopiesHelpTextId = 602;
QString copiesBelowOne();

// A design field the linked list lacks: the question before printing.
QString missingFieldQuestion(const QString &name);
QString listFileErrorTitle(); // 목록 파일 오류
// Fields in the design while no list is linked.
QString fieldsWithoutListQuestion();
QString noDataToPrint();
QString documentName(); // 솔빛

// Orientation change refused by the printer.
QString orientationError(int code);
QString orientationErrorTitle(); // Print Error
QString printerSettingsErrorTitle(); // 프린터 설정 오류
// No printer to print on.
QString noPrinter();
QString marginTestErrorTitle(); // 영점 인쇄 오류
// A printer or PDF file that could not be written.
QString outputFailed(const QString &reason);
// Pictures of some labels could not be drawn; the lines say which and why, more is
// the number of further ones not listed.
QString pictureProblems(const QStringList &lines, qint64 more);
// A page picture larger than the program makes.
QString pictureTooLarge(const QSize &pixels);
// The status text after a job went to a file: "3 쪽을 PATH에 저장했습니다."
QString savedToFile(int pages, const QString &path);

// The print dialog.
QString noSheet();
QString pdfEntry(); // PDF로 저장

// The preview's page box.
QString pageNotNumber();
QString pageTooLarge();
QString pageTooSmall();
QString inputErrorTitle(); // 입력 오류

// The calibration page.
QString marginTopLine1();
QString marginTopLine2();
QString marginScaleLine1();
QString marginScaleLine2();
QString marginScaleLine3();

} // namespace PrintText
