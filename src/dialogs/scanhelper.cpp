// solbit-scan: the program's scanner helper. SANE's drivers run in this process, not
// in the program's: a driver that hangs, crashes or leaves its threads in a bad state
// (SANE's reader threads are cancelled asynchronously, which can leave the memory
// allocator locked) costs only this process, which the program stops or ends. The
// program starts it for one request and reads its lines (scantypes.h).
#include "dialogs/scanner.h"
#include "dialogs/scantypes.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

namespace {

std::mutex outputMutex;

void say(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// Ends at once: a driver's threads may still hold locks that a normal exit would wait
// for.
[[noreturn]] void finish(int code)
{
    std::fflush(stdout);
    std::_Exit(code);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool list = false;
    ScanSettings settings;
    QString fileName;
    if (!ScanProtocol::parseArguments(app.arguments().mid(1), &list, &settings, &fileName)) {
        std::fputs("usage: solbit-scan --list | --scan FILE --device NAME --color N --resolution N\n", stderr);
        finish(2);
    }

    if (list) {
        QList<ScannerDevice> devices;
        const ScanOutcome outcome = findScanners(&devices);
        for (const ScannerDevice &device : devices)
            say(ScanProtocol::deviceLine(device));
        say(ScanProtocol::resultLine(outcome));
        finish(0);
    }

    ScanJob job(settings, fileName);
    // "cancel", or the end of the input when the program is gone, stops the scan.
    std::thread input([&job] {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "cancel")
                break;
        }
        job.cancel();
    });
    input.detach();
    std::atomic<bool> done{false};
    std::thread progress([&job, &done] {
        int shown = -2;
        while (!done) {
            const int percent = job.percent();
            if (percent != shown && percent >= 0)
                say(ScanProtocol::progressLine(percent));
            shown = percent;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    const ScanOutcome outcome = job.run();
    done = true;
    progress.join();
    say(ScanProtocol::resultLine(outcome));
    finish(0);
}
