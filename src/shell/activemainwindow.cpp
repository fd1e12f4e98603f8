/*
 * Keeps one shared pointer to the main window, which turns null by itself when that widget is
 * destroyed.
 */
#include "shell/activemainwindow.h"

#include <QPointer>
#include <QWidget>

namespace {
QPointer<QWidget> &activeWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget *ActiveMainWindow()
{
    return activeWindow().data();
}

void setActiveMainWindow(QWidget *window)
{
    activeWindow() = window;
}
