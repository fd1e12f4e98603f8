#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// The program's string table (the texts the status bar's help panel shows by number)
// and the help panel itself. The designer registers the panel; the print job and the
// tool bar write to it through ShowHelpText, also when no designer is open (then the
// text goes nowhere).

// The text of string table entry id; empty for an unknown number.
QString LoadResString(int id);

// kind 0: the string table entry numbered value; kind 1: value itself as text; any
// other kind: an empty text.
void ShowHelpText(int kind, const QVariant &value);

// The text ShowHelpText would write for these arguments.
QString helpTextFor(int kind, const QVariant &value);

using HelpTextSink = std::function<void(const QString &text)>;
// The designer's status panel "keyHelperSay"; an empty sink when it closes.
void setHelpTextSink(HelpTextSink sink);
