#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The date and time formats of the date and time picker and their tokens:
//   yyyy four-digit year, yy two-digit year, mm two-digit month (minutes right after
//   hh), dd two-digit day, aaaa the weekday's full name, hh two-digit hour (12-hour
//   clock when the format holds AMPM), ss two-digit seconds, AMPM the morning or
//   afternoon word, "/" and ":" the date and time separators; everything else is
//   copied.

// The words and separators a formatted moment uses.
struct DateTimeNames
{
    QString am;
    QString pm;
    QStringList weekdays; // Monday first
    QString dateSeparator;
    QString timeSeparator;

    // The program's own: Korean names ("월요일", "오전"), "/" and ":".
    static DateTimeNames korean();
};

// The nine formats in list order.
QStringList dateTimeFormats();

QString formatDateTime(const QDateTime &moment, const QString &format, const DateTimeNames &names);
