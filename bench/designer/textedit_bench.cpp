// How long opening and closing the text editor takes on a long text: the markup
// replayed into the editor and the editor's content turned back into markup.
// Prints median and worst of 30 runs for texts of 100, 1,000 and 5,000 runs.
#include "designer/rtfmarkup.h"
#include "shell/fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

QString longMarkup(int runs)
{
    QString markup = QStringLiteral("0");
    for (int i = 0; i < runs; ++i) {
        markup += QStringLiteral("{&굴림,%1,%2,%3}받는분 {#성명} 귀하")
                      .arg(10 + i % 5)
                      .arg(i % 2 ? QStringLiteral("Bius") : QStringLiteral("bius"))
                      .arg(i % 3 ? 0 : 255);
        if (i % 4 == 3)
            markup += QStringLiteral("\n2");
    }
    return markup;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    installKoreanFontSubstitutions();
    const QTextCharFormat base
        = editorCharFormat(QStringLiteral("굴림"), 10, false, false, false, false, 0, 1.5);
    for (int runs : {100, 1000, 5000}) {
        const QString markup = longMarkup(runs);
        QList<double> load, store;
        bool same = true;
        for (int i = 0; i < 30; ++i) {
            QTextDocument document;
            QElapsedTimer t;
            t.start();
            LoadMarkup(&document, markup, 1.5, base);
            load.append(t.nsecsElapsed() / 1e6);
            t.restart();
            const QString back = RichToMarkup(&document, 1.5, base);
            store.append(t.nsecsElapsed() / 1e6);
            same = same && back == markup;
        }
        std::sort(load.begin(), load.end());
        std::sort(store.begin(), store.end());
        std::printf("%5d runs (%6lld chars): open %.2f ms median / %.2f worst, close %.2f ms median / %.2f "
                    "worst, round trip %s\n",
            runs, static_cast<long long>(markup.size()), load[15], load.last(), store[15], store.last(),
            same ? "identical" : "DIFFERENT");
    }
    return 0;
}
