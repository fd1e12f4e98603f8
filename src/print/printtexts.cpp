/*
 * Builds the messages, titles and page lines of printing. Many are fixed texts; the others take in
 * a field name, a number, a path or a reason. The functions share only the line break below and
 * display nothing, so the caller chooses where a text appears.
 */
#include "print/printtexts.h"

#include "common/limits.h"

#include <QDir>

namespace {
// Built during static initialisation, so texts with line breaks must not be requested from another
// source file's static initialiser, which may run earlier.
const QString CrLf = QStringLiteral("\r\n");
}

namespace PrintText {

QString copiesBelowOne()
{
    return QStringLiteral("반복 인쇄 매수가 1 이상으로 설정되어 있어야 인쇄를 할 수 있습니다.");
}

QString missingFieldQuestion(const QString &name)
{
    // The name is joined on instead of going through arg(), so a field named %1 appears as it
    // stands.
    return QStringLiteral(" '") + name + QStringLiteral("' 필드가 새로운 목록에는 존재하지 않습니다.") + CrLf
        + QStringLiteral("출력시에 존재하지 않는 필드는 출력시에 '데이타 없음'이라고 표시 됩니다.") + CrLf
        + QStringLiteral("출력하시겠습니까?");
}

QString listFileErrorTitle()
{
    return QStringLiteral("목록 파일 오류");
}

QString fieldsWithoutListQuestion()
{
    return QStringLiteral("디자인에는 필드가 포함되어 있으나, 목록 연결이 되어 있지 않습니다.") + CrLf
        + QStringLiteral("인쇄를 진행하면 필드 이름이 인쇄됩니다.") + CrLf
        + QStringLiteral("진행하시겠습니까?");
}

QString noDataToPrint()
{
    return QStringLiteral("인쇄할 대상 데이타가 없습니다.");
}

QString documentName()
{
    return QStringLiteral("솔빛");
}

QString orientationError(int code)
{
    return QStringLiteral("Error changing Page settings. Error Code: ") + QString::number(code);
}

QString orientationErrorTitle()
{
    return QStringLiteral("Print Error");
}

QString printerSettingsErrorTitle()
{
    return QStringLiteral("프린터 설정 오류");
}

QString noPrinter()
{
    return QStringLiteral("프린터를 찾을 수 없습니다.") + CrLf + CrLf
        + QStringLiteral("프린터를 설치해 주시기 바랍니다.");
}

QString marginTestErrorTitle()
{
    return QStringLiteral("영점 인쇄 오류");
}

QString savedToFile(int pages, const QString &path)
{
    // On Windows the path reads with backslashes: C:/out/a.pdf becomes C:\out\a.pdf.
    return QString::number(pages) + QStringLiteral(" 쪽을 ") + QDir::toNativeSeparators(path)
        + QStringLiteral("에 저장했습니다.");
}

QString outputFailed(const QString &reason)
{
    QString text = QStringLiteral("인쇄하지 못했습니다.");
    // Without a reason the message ends after its first sentence, with no blank line trailing.
    if (!reason.isEmpty())
        text += CrLf + CrLf + reason;
    return text;
}

QString pictureProblems(const QStringList &lines, qint64 more)
{
    QString text = QStringLiteral("다음 라벨의 그림은 인쇄하지 못했습니다.") + CrLf + CrLf + lines.join(CrLf);
    // With two lines and more = 5, the two lines are followed by "그 밖에 5개"; 0 or less adds
    // nothing.
    if (more > 0)
        text += CrLf + QStringLiteral("그 밖에 %1개").arg(more);
    return text;
}

QString pictureTooLarge(const QSize &pixels)
{
    // The limit is read from Limits::MaxOutputPixels, so the message follows a change of the
    // constant. It is given in millions, so a multiple of 1000000 shows exactly.
    return QStringLiteral("출력할 그림이 너무 큽니다: %1 x %2 화소.").arg(pixels.width()).arg(pixels.height())
        + CrLf
        + QStringLiteral("한 장의 그림은 %1백만 화소까지 만들 수 있습니다. 해상도나 배율을 낮춰 주세요.")
              .arg(Limits::MaxOutputPixels / 1000000);
}

QString noSheet()
{
    return QStringLiteral("라벨이나 인쇄할 객체를 설정하지 않았다면 인쇄할 수 없습니다.");
}

QString pdfEntry()
{
    return QStringLiteral("PDF로 저장");
}

QString pageNotNumber()
{
    return QStringLiteral("입력하신 값을 올바른 숫자가 아닙니다.") + CrLf
        + QStringLiteral("다시 입력하십시요");
}

QString pageTooLarge()
{
    return QStringLiteral("입력하신 값이 실제 페이지수를 초과합니다.") + CrLf
        + QStringLiteral("다시 입력하십시요");
}

QString pageTooSmall()
{
    return QStringLiteral("입력하신 값이 너무 작습니다.") + CrLf + QStringLiteral("다시 입력하십시요");
}

QString inputErrorTitle()
{
    return QStringLiteral("입력 오류");
}

QString marginTopLine1()
{
    return QStringLiteral("위의 선은 사용하시는 프린터의 인쇄 가능 시작부분을 나타냅니다.");
}

QString marginTopLine2()
{
    return QStringLiteral("종이의 끝에서 선까지의 길이(mm)를 자로 재신 후, 윗마진과 왼쪽마진에 설정하세요.");
}

QString marginScaleLine1()
{
    return QStringLiteral("아래의 선은 사용되는 프린터의 인쇄 비율을 계산하기 위한 것입니다.");
}

// Agrees with the defaults of PrintMargins, where bottom and right are 0; a change there needs a
// change here.
QString marginScaleLine2()
{
    return QStringLiteral("기본적으로 0으로 세팅하고, 인쇄 위치가 정확하지 않은 경우만 지정합니다.");
}

QString marginScaleLine3()
{
    return QStringLiteral(
        "종이의 끝에서 선까지의 길이(mm)를 자로 재신 후, 아래 마진과 오른쪽 마진에 설정하세요.");
}

} // namespace PrintText
