#pragma once

// Acting on a modal dialog that a call opens and waits for: arm whenModal() before the
// call; the action runs once the dialog is the active modal window. A dialog that never
// comes leaves the flag unset, and whatever modal window is up by then is closed so
// the test does not hang.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

struct ModalWatch
{
    bool seen = false;
};

template<class Dialog>
std::shared_ptr<ModalWatch> whenModal(std::function<void(Dialog *)> action, int timeoutMs = 10000)
{
    auto watch = std::make_shared<ModalWatch>();
    auto *timer = new QTimer(qApp);
    timer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, watch, ticks, timeoutMs] {
        if (auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            watch->seen = true;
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
