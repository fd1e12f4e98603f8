/*
 * Supplies the picker's formats and writes a moment in one of them. formatDateTime() walks the
 * format once from left to right, replacing the token at the current place or copying one
 * character. The words and separators come from the DateTimeNames passed in, so the result does
 * not depend on the system's language.
 */
#include "dialogs/datetimeformats.h"

#include <QLocale>

DateTimeNames DateTimeNames::korean()
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    DateTimeNames names;
    names.am = korean.amText();
    names.pm = korean.pmText();
    // Qt counts weekdays from 1 for Monday, so day 1 lands at index 0, where formatDateTime()
    // looks for it.
    for (int day = 1; day <= 7; ++day)
        names.weekdays << korean.dayName(day, QLocale::LongFormat);
    // Linux has no single date separator setting; the formats keep their own.
    names.dateSeparator = QStringLiteral("/");
    names.timeSeparator = QStringLiteral(":");
    return names;
}

QStringList dateTimeFormats()
{
    return {QStringLiteral("yy-mm-dd"), QStringLiteral("yyyy년 mm월 dd일 aaaa"), QStringLiteral("yyyy/mm/dd"),
        QStringLiteral("yyyy년 mm월 dd일 AMPM hh시 mm분 ss초"), QStringLiteral("AMPM hh시 mm분 ss초"),
        QStringLiteral("hh시 mm분 ss초"), QStringLiteral("mm/dd/yy hh:mm:ss AMPM"),
        QStringLiteral("hh:mm:ss AMPM"), QStringLiteral("hh:mm:ss")};
}

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString formatDateTime(const QDateTime &moment, const QString &format, const DateTimeNames &names)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    // Decided from the whole format beforehand, because AMPM may stand after the hour, as in
    // "hh:mm:ss AMPM".
    const bool twelveHour = format.contains(QStringLiteral("AMPM"));
    QString out;
    // "mm" right after "hh" (literal characters between them aside) means minutes.
    bool afterHour = false;
    qsizetype i = 0;
    const auto at = [&](const char *token) {
        return QStringView(format).mid(i).startsWith(QLatin1String(token));
    };
    while (i < format.size()) {
        // Must be tried before "yy", which would otherwise match first and print the two-digit
        // year twice.
        if (at("yyyy")) {
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            i += 4;
        } else if (at("yy")) {
            // The extra + 100 keeps the result from 0 to 99 for negative years as well.
            out += twoDigits(((date.year() % 100) + 100) % 100);
            i += 2;
        } else if (at("mm")) {
            out += twoDigits(afterHour ? time.minute() : date.month());
            // In "yyyy년 mm월 dd일 AMPM hh시 mm분 ss초" the first mm follows no hour and gives the
            // month, the second follows hh and gives the minutes.
            i += 2;
        } else if (at("dd")) {
            out += twoDigits(date.day());
            i += 2;
        } else if (at("aaaa")) {
            const int day = date.dayOfWeek();
            // An invalid date has weekday 0 and prints nothing here.
            out += day >= 1 && day <= names.weekdays.size() ? names.weekdays[day - 1] : QString();
            i += 4;
        } else if (at("hh")) {
            int hour = time.hour();
            if (twelveHour) {
                // 0 and 12 both give 12, and 13 gives 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += twoDigits(hour);
            i += 2;
            afterHour = true;
            // Skips the reset at the end of the loop, as the literal branch does, so the mark
            // lasts until the next token.
            continue;
        } else if (at("ss")) {
            out += twoDigits(time.second());
            i += 2;
        } else if (at("AMPM")) {
            out += time.hour() < 12 ? names.am : names.pm;
            i += 4;
        } else {
            const QChar c = format[i];
            if (c == QLatin1Char('/'))
                out += names.dateSeparator;
            else if (c == QLatin1Char(':'))
                out += names.timeSeparator;
            else
                out += c;
            ++i;
            continue;
        }
        afterHour = false;
    }
    return out;
}
