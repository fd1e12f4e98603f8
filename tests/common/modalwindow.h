#pragma once

// Acting on a modal window that a call opens and waits for, as a user does: arm
// whenModal() before the call; once a window of class Dialog is the active modal
// window, the action runs on it (it clicks and types; the test checks what came out
// after the window closed). A window that never comes leaves the watch (and *ran)
// unset, and whatever modal dialog is up by then is closed so the test does not hang.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

struct ModalWatch
{
    bool seen = false;
};

template<class Dialog>
std::shared_ptr<ModalWatch> whenModal(
    std::function<void(Dialog *)> action, bool *ran = nullptr, int timeoutMs = 10000)
{
    auto watch = std::make_shared<ModalWatch>();
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, watch, ticks, ran, timeoutMs] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            watch->seen = true;
            if (ran)
                *ran = true;
            action(dialog);
            return;
        }
        if (++*ticks * 10 > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            if (auto *other = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    timer->start();
    return watch;
}
