/*
 * Turns a kind and a value into a help text, either looked up by number in a fixed table or taken
 * from the value itself, and hands it to one registered receiver. The receiver is shared by the
 * whole program and has to be set before a text can show.
 */
#include "designer/helptext.h"

#include <QHash>

namespace {
HelpTextSink &sink()
{
    static HelpTextSink s;
    return s;
}
} // namespace

QString LoadResString(int id)
{
    static const QHash<int, QString> table {
        {402,
            QStringLiteral("포인터를 선택했습니다. 그린 객체를 선택하거나 위치/크기를 바꿉니다. 또는 앞이나 "
                           "뒤로 보낼 수 있습니다.")},
        {403, QStringLiteral("다양한 형식의 문자를 입력합니다.")},
        {404, QStringLiteral("그림을 입력합니다. 그림은 외부 파일에서 불러옵니다.")},
        {405,
            QStringLiteral("바코드를 입력합니다. 일련번호를 입력하거나, 데이터 필드와 연결할 수 있습니다.")},
        {406, QStringLiteral("사각형을 그립니다. 정사각형으로 만들거나 속을 채울 수도 있습니다.")},
        {407, QStringLiteral("둥근 사각형을 그립니다. 정사각형으로 만들거나 속을 채울 수도 있습니다.")},
        {408, QStringLiteral("원을 그립니다. 정원을 그리거나 속을 채울 수도 있습니다.")},
        {409, QStringLiteral("선을 그립니다. 수직선, 수평선으로 그리거나 굵기를 조절할 수도 있습니다.")},
        {602, QStringLiteral("반복 인쇄 매수가 1 이상으로 설정되어 있어야 인쇄를 할 수 있습니다.")},
    };
    return table.value(id);
}

QString helpTextFor(int kind, const QVariant &value)
{
    // A value that does not convert to a number becomes 0, which has no table entry, so the text
    // is empty.
    switch (kind) {
    case 0:
        return LoadResString(value.toInt());
    case 1:
        return value.toString();
    default:
        return QString();
    }
}

void ShowHelpText(int kind, const QVariant &value)
{
    // Calling an empty std::function would throw.
    if (sink())
        sink()(helpTextFor(kind, value));
}

void setHelpTextSink(HelpTextSink s)
{
    sink() = std::move(s);
}
