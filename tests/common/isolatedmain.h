#pragma once

// The main of a window test that must not touch the user's settings or runtime folder:
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR point into a temporary folder
// that lives as long as the test, and the application carries the program's names.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Points the XDG folders into root.
inline void isolateXdgFolders(const QTemporaryDir &root)
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, folder.toLocal8Bit());
    }
}

template<class Test> int runIsolatedTest(int argc, char *argv[], QTemporaryDir &root)
{
    isolateXdgFolders(root);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Solbit"));
    QCoreApplication::setApplicationName(QStringLiteral("Solbit"));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#define SOLBIT_ISOLATED_TEST_MAIN(Test)                                                                      \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QTemporaryDir root;                                                                                  \
        if (!root.isValid())                                                                                 \
            return 2;                                                                                        \
        return runIsolatedTest<Test>(argc, argv, root);                                                      \
    }
