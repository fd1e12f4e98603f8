#pragma once

// Drives a modal window as a user does: once the window of class D is the active
// modal window, action runs on it. The action only clicks and types; the test checks
// what came out after the window closed. A window that never appears leaves ran false.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

template<class D> void whenModal(std::function<void(D *)> action, bool *ran = nullptr, int triesLeft = 200)
{
    QTimer::singleShot(triesLeft == 200 ? 0 : 10, [action = std::move(action), ran, triesLeft]() mutable {
        if (auto *window = qobject_cast<D *>(QApplication::activeModalWidget())) {
            if (ran)
                *ran = true;
            action(window);
            return;
        }
        if (triesLeft > 0)
            whenModal<D>(std::move(action), ran, triesLeft - 1);
    });
}
