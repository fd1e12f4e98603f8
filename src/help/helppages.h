#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The user guide: HTML pages with one style sheet and their pictures, kept in a
// "help" folder beside the program (build folder, portable copy) or where an
// installed copy keeps its data.
namespace HelpPages {
// The pages the program opens, named here and nowhere else. A page may carry an
// anchor ("about.html#get").
QString contents(); // "도움말" (F1): the guide's table of contents
QString gettingStarted(); // "사용안내": the first steps
QString listManager(); // the list manager's "도움말" (F1)
QString purchase(); // "구입안내...": where the program comes from
QString makerPage(); // the maker's web link: the project's own page
// The maker's name as the help menu shows it before "웹 연결...".
QString makerName();
// The page every guide folder holds; a folder without it is not a guide.
QString indexFile();
} // namespace HelpPages

// Where the guide is looked for, in order: beside the executable, the installed data
// folder, the program folder.
QStringList helpFolderCandidates();
// The first candidate that holds the guide's index page, or an empty text.
QString findHelpFolder(const QStringList &candidates);
// findHelpFolder(helpFolderCandidates()).
QString helpFolder();

// Opens a page of the guide (a name from HelpPages) over parent. The help window
// connects itself at start-up; a menu entry that opens the guide is enabled only when
// it is connected.
using HelpOpener = std::function<void(QWidget *parent, const QString &page)>;
HelpOpener &helpOpener();
// Runs the opener; false when none is connected.
bool openHelpPage(QWidget *parent, const QString &page);
