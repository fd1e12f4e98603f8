#include "shell/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool installQtTranslations()
{
    // The program's texts are Korean whatever the system's language, and so are Qt's.
    static QTranslator qtbase;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!qtbase.load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"),
            QStringLiteral("_"), folder))
        return false;
    return QCoreApplication::installTranslator(&qtbase);
}
