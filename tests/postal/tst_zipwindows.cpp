// The postal-code windows as the list manager opens them: the batch fill with its
// defaults, progress, stop and refused closing; the full-width conversion from the
// tools menu; the postal-code book read node by node, its find, add and delete on a
// copy of the real ZIP.MDB, and a read-only ZIP.MDB that refuses changes.
#include "../common/isolatedmain.h"
#include "../common/modalwindow.h"
#include "addresslists.h"
#include "listdata/frmsellist.h"
#include "listdata/listsource.h"
#include "listmanager/frmdatainput.h"
#include "listmanager/recordtablemodel.h"
#include "postal/frmcheckzip.h"
#include "postal/frmzipadd.h"
#include "postal/frmzipmanager.h"
#include "postal/zipwiz.h"
#include "programparts.h"
#include "shell/appfolder.h"
#include "shell/fonts.h"
#include "shell/message.h"
#include "shell/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <sqlite3.h>

using AddressLists::Entry;

namespace {

QString wide(const char *code)
{
    return ToFullWidth(QString::fromLatin1(code));
}

// Every row of the table as one text, sorted: two of these differ by the rows a change
// added or removed.
QStringList allRows(const QString &path)
{
    QStringList rows;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT Zip0, Zip1, Zip2, Zip3, Zip4 FROM ZIP", -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList parts;
                for (int i = 0; i < 5; ++i)
                    parts << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
                rows << parts.join(QLatin1Char('|'));
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    rows.sort();
    return rows;
}

// a minus b, both sorted (duplicates count).
QStringList difference(const QStringList &a, const QStringList &b)
{
    QStringList out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

void clickNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

QTreeWidgetItem *topNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

int itemCount(QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

} // namespace

class TstZipWindows : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString zipDb() const { return path(QStringLiteral("program/System/ZIP.MDB")); }

    frmDataInput *openOnList(const QString &file, const QList<Entry> &entries, const QString &mode)
    {
        ListSource::instance().wlCloseDataList();
        if (!AddressLists::makeOwnList(file, entries) || !ListSource::instance().wlOpenDataSource(file, 0))
            return nullptr;
        Setting::setDataFormMode(mode);
        ListSource::instance().wlShowDataInput();
        frmDataInput *w = listManagerWindow();
        if (w) {
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                return nullptr;
        }
        return w;
    }

    void closeWindow()
    {
        if (frmDataInput *w = listManagerWindow()) {
            w->close();
            QTRY_VERIFY(!listManagerWindow());
        }
        ListSource::instance().wlCloseDataList();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        installKoreanFontSubstitutions();
        // A program folder of its own: the book changes its copy of ZIP.MDB.
        QVERIFY(QDir().mkpath(path(QStringLiteral("program/System"))));
        QVERIFY(QDir().mkpath(path(QStringLiteral("program/Data"))));
        for (const char *name : {"ZIP.MDB", "WL.MDB"})
            QVERIFY(QFile::copy(QStringLiteral(SOLBIT_BUILD_DIR "/System/") + QLatin1String(name),
                path(QStringLiteral("program/System/")) + QLatin1String(name)));
        setAppFolder(path(QStringLiteral("program")));
        installProgramParts();
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void cleanup() { closeWindow(); }

    // "우편번호 일괄 입력" from the tools menu: the defaults of the five steps, the run,
    // the end caption; the grid shows the codes and stays on its record; the window runs
    // once per opening.
    void batchFromTheMenu()
    {
        const QString file = path(QStringLiteral("batch.adb"));
        frmDataInput *w = openOnList(file,
            {{"가", "100-011", ""}, {"나", "없는동네 아무데나", "999-999"}, {"다", "광화문 사서함 123", ""}},
            QStringLiteral("1"));
        QVERIFY(w);
        QVERIFY(w->mnuZipBatch->isEnabled());
        QVERIFY(w->session().moveTo(1));
        QStringList seen;
        auto watch = whenModal<frmCheckZip>([&](frmCheckZip *d) {
            seen << d->windowTitle() << d->cboAddress->currentText() << d->cboZip->currentText()
                 << QString::number(d->optNoReplace->isChecked()) << d->txtNFChar->text()
                 << QString::number(d->chkNFReplace->isChecked()) << d->cmdStart->text();
            d->cmdStart->click(); // runs the batch and returns when it has ended
            seen << d->cmdStart->text() << QString::number(d->cmdStart->isEnabled())
                 << QString::number(d->cmdClose->isEnabled()) << d->lblHelper->text()
                 << QString::number(d->pgbProgress->value()) << QString::number(d->pgbProgress->maximum());
            // The list manager shows the codes while the window is still open.
            seen << w->model()->data(w->model()->index(0, w->model()->columnOf(QStringLiteral("우편번호")))).toString();
            d->cmdStart->click(); // finished: nothing runs again
            d->cmdClose->click();
        });
        w->mnuZipBatch->trigger();
        QVERIFY(watch->seen);
        QCOMPARE(seen,
            (QStringList{"우편번호 일괄 입력", "주소", "우편번호", "1", "000-000", "1", "일괄 입력 시작",
                "일괄 입력 종료", "0", "1", "일괄 입력 끝 : 2개의 우편번호를 찾고, 0개 실패했습니다.", "3", "3",
                wide("100-011")}));
        QCOMPARE(w->Data1Caption->text(), QStringLiteral("2/3"));
        QCOMPARE(AddressLists::fieldOnDisk(file, false, QStringLiteral("우편번호")),
            (QStringList{wide("100-011"), "999-999", wide("110-601")}));
    }

    // While the batch runs the window cannot be closed (its close box, Escape, the
    // close button are refused); "일괄 입력 중단" ends it after the record in hand: the
    // first record is filled, the others stay as they were on disk.
    void stopAndRefusedClose()
    {
        const QString file = path(QStringLiteral("stop.adb"));
        QList<Entry> entries;
        for (int i = 0; i < 6; ++i)
            entries << Entry{QStringLiteral("사람%1").arg(i), QStringLiteral("100-011"), QString()};
        frmDataInput *w = openOnList(file, entries, QStringLiteral("0"));
        QVERIFY(w);
        QStringList whileRunning, after;
        auto watch = whenModal<frmCheckZip>([&](frmCheckZip *d) {
            QTimer::singleShot(0, d, [&, d] {
                d->close();
                QTest::keyClick(d, Qt::Key_Escape);
                whileRunning << QString::number(d->isVisible()) << QString::number(int(d->state()))
                             << QString::number(d->cmdClose->isEnabled()) << d->cmdStart->text();
                d->cmdStart->click(); // stop
                whileRunning << d->cmdStart->text() << QString::number(d->cmdClose->isEnabled());
            });
            d->cmdStart->click();
            after << QString::number(int(d->state())) << d->cmdStart->text()
                  << QString::number(d->cmdStart->isEnabled()) << d->lblHelper->text();
            d->cmdClose->click();
        });
        w->mnuZipBatch->trigger();
        QVERIFY(watch->seen);
        QCOMPARE(whileRunning, (QStringList{"1", "1", "0", "일괄 입력 중단", "일괄 입력 시작", "1"}));
        QCOMPARE(after,
            (QStringList{"2", "일괄 입력 종료", "0", "일괄 입력 끝 : 1개의 우편번호를 찾고, 0개 실패했습니다."}));
        QCOMPARE(AddressLists::fieldOnDisk(file, false, QStringLiteral("우편번호")),
            (QStringList{wide("100-011"), "", "", "", "", ""}));
    }

    // "우편번호를 전각문자...": without a chosen field the user is told and chooses one;
    // after the question every code of the list is in full width; Cancel changes nothing.
    void fullWidthFromTheMenu()
    {
        const QString file = path(QStringLiteral("wide.adb"));
        SettingsStore::writeText(QStringLiteral("Zip"), QStringLiteral("ZipFieldName"), QStringLiteral("없는필드"));
        frmDataInput *w = openOnList(file, {{"가", "a", "135-806"}, {"나", "b", ""}, {"다", "c", "1-2"}},
            QStringLiteral("0"));
        QVERIFY(w);
        QVERIFY(w->lblZip->text().isEmpty());
        MessageSink sink;
        sink.queueAnswer(MessageButton::Ok);
        sink.queueAnswer(MessageButton::Cancel);
        auto choose = whenModal<frmSelList>([](frmSelList *d) {
            d->lstList->setCurrentRow(2);
            QTest::keyClick(d->lstList, Qt::Key_Return);
        });
        w->mnuZipFullWidth->trigger();
        QVERIFY(choose->seen);
        QCOMPARE(sink.count(), 2);
        QCOMPARE(sink.messages().at(0).text, QStringLiteral("먼저 우편번호 필드를 선택해야 합니다."));
        QCOMPARE(sink.messages().at(0).title, QStringLiteral("우편번호 전각문자로 변환"));
        QCOMPARE(sink.messages().at(1).text, QStringLiteral("우편번호 필드의 모든 반각문자를 전각문자로 변환합니다."));
        QCOMPARE(w->lblZip->text(), QStringLiteral("우편번호"));
        const QStringList before{"135-806", "", "1-2"};
        QCOMPARE(AddressLists::fieldOnDisk(file, false, QStringLiteral("우편번호")), before);

        w->mnuZipFullWidth->trigger(); // the field is chosen now: only the question
        QCOMPARE(sink.count(), 3);
        QCOMPARE(w->formBoxes.at(2)->text(), wide("135-806"));
        QCOMPARE(AddressLists::fieldOnDisk(file, false, QStringLiteral("우편번호")),
            (QStringList{wide("135-806"), "", wide("1-2")}));
    }

    // The book: provinces at once, each province's districts and each district's
    // addresses only when opened; find brings a leaf into view with its address; add
    // and delete change exactly one row of ZIP.MDB.
    void bookFromTheMenu()
    {
        const QString file = path(QStringLiteral("book.adb"));
        frmDataInput *w = openOnList(file, {{"가", "a", ""}}, QStringLiteral("0"));
        QVERIFY(w);
        QVERIFY(w->mnuZipBook->isEnabled());
        const QStringList rowsBefore = allRows(zipDb());
        QCOMPARE(rowsBefore.size(), 52144);
        QStringList seen;
        QStringList added, removed, afterDuplicate;
        MessageSink sink;
        auto watch = whenModal<frmZipManager>([&](frmZipManager *d) {
            QTreeWidget *tree = d->tvwZip;
            QStringList provinces;
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                provinces << tree->topLevelItem(i)->text(0);
            QCOMPARE(provinces,
                (QStringList{"서울시", "인천시", "부산시", "대구시", "광주시", "대전시", "강원도", "경기도", "경남",
                    "경북", "전남", "전북", "제주도", "충남", "충북", "세종시", "울산시"}));
            QCOMPARE(itemCount(tree), 17); // nothing below the provinces yet

            QTreeWidgetItem *seoul = topNode(tree, QStringLiteral("서울시"));
            clickNode(tree, seoul);
            QStringList districts;
            for (int i = 0; i < seoul->childCount(); ++i) {
                districts << seoul->child(i)->text(0);
                QCOMPARE(seoul->child(i)->childCount(), 0);
            }
            QCOMPARE(districts.size(), 25);
            QCOMPARE(QSet<QString>(districts.begin(), districts.end()).size(), 25);
            QVERIFY(districts.contains(QStringLiteral("강남구")));
            QCOMPARE(itemCount(tree), 17 + 25);

            // A leaf with building details, found through the rest of its address.
            d->txtZipFind->setText(QStringLiteral("한강현대아파트"));
            QTest::keyClick(d->txtZipFind, Qt::Key_Return);
            QTreeWidgetItem *leaf = tree->currentItem();
            QVERIFY(leaf);
            QCOMPARE(leaf->text(0), QStringLiteral("암사3동 한강현대아파트\t134-760"));
            QCOMPARE(leaf->parent()->text(0), QStringLiteral("강동구"));
            QCOMPARE(d->lblAddress->text(), QStringLiteral("서울시 강동구 암사3동 한강현대아파트    134-760"));
            d->txtZipFind->setText(QStringLiteral("없는동네"));
            d->cmdFind->click();
            QCOMPARE(sink.last().text, QStringLiteral("찾는 주소가 없습니다."));
            QCOMPARE(sink.last().title, QStringLiteral("주소 찾기"));

            // Add: a bad code keeps the dialog open; a new code adds one row and its leaf.
            auto add = whenModal<frmZipAdd>([&](frmZipAdd *a) {
                seen << a->cboProvince->currentText() << QString::number(a->cboProvince->count());
                a->cboProvince->setCurrentIndex(0);
                a->txtDistrict->setText(QStringLiteral("강동구"));
                a->txtTown->setText(QStringLiteral("암사3동"));
                a->txtDetail->setText(QStringLiteral("솔빛빌딩, 3층"));
                a->txtCode->setText(QStringLiteral("13-4999"));
                a->cmdOK->click();
                seen << QString::number(a->isVisible()) << sink.last().text;
                a->txtCode->setText(QStringLiteral("134-999"));
                a->cmdOK->click();
            });
            d->cmdAdd->click();
            QVERIFY(add->seen);
            added = difference(allRows(zipDb()), rowsBefore);
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("암사3동 솔빛빌딩, 3층\t134-999"));
            QCOMPARE(tree->currentItem()->parent()->text(0), QStringLiteral("강동구"));

            auto duplicate = whenModal<frmZipAdd>([](frmZipAdd *a) {
                a->txtDistrict->setText(QStringLiteral("강동구"));
                a->txtTown->setText(QStringLiteral("암사9동"));
                a->txtCode->setText(QStringLiteral("134-760"));
                a->cmdOK->click();
            });
            d->cmdAdd->click();
            QVERIFY(duplicate->seen);
            seen << sink.last().text << sink.last().title << QString::number(int(sink.last().icon));
            afterDuplicate = allRows(zipDb());

            // Delete the leaf of one of two rows that share a code: only that row goes.
            const QStringList beforeDelete = allRows(zipDb());
            d->txtZipFind->setText(QStringLiteral("우성9차아파트 (901~902동)"));
            d->cmdFind->click();
            QCOMPARE(tree->currentItem()->text(0), QStringLiteral("개포1동 우성9차아파트 (901~902동)\t135-806"));
            QTreeWidgetItem *district = tree->currentItem()->parent();
            const int children = district->childCount();
            d->cmdDelete->click();
            seen << sink.last().text << sink.last().title;
            removed = difference(beforeDelete, allRows(zipDb()));
            QCOMPARE(district->childCount(), children - 1);

            // A district is no row: deleting it takes the node away only.
            tree->setCurrentItem(district);
            const QStringList beforeDistrict = allRows(zipDb());
            d->cmdDelete->click();
            QCOMPARE(allRows(zipDb()), beforeDistrict);
            QVERIFY(!d->districtNode(QStringLiteral("서울시"), QStringLiteral("강남구")));
            d->cmdClose->click();
        });
        w->mnuZipBook->trigger();
        QVERIFY(watch->seen);
        QCOMPARE(seen,
            (QStringList{"서울시", "17", "1",
                "우편번호는 123-456처럼 숫자 세 자리, '-', 숫자 세 자리로 입력하세요.",
                "이미 같은 우편번호가 등록되어 있습니다.", "우편번호 추가 오류", QString::number(int(MessageIcon::Information)),
                "삭제된 자료는 복구할 수 없습니다.", "우편번호 삭제 확인"}));
        QCOMPARE(added, (QStringList{"134-999|서울시|강동구|암사3동|솔빛빌딩, 3층"}));
        QCOMPARE(afterDuplicate.size(), 52145);
        QCOMPARE(removed, (QStringList{"135-806|서울시|강남구|개포1동|우성9차아파트 (901~902동)"}));
        const QStringList rowsAfter = allRows(zipDb());
        QVERIFY(rowsAfter.contains(QStringLiteral("135-806|서울시|강남구|개포1동|경남아파트")));

        // The lookup of the list manager sees the book's changes.
        ZipWiz zip;
        zip.setDBPath(zipDb());
        zip.Find(QStringLiteral("134-999"));
        QCOMPARE(zip.ListCount(), 1);
    }

    // A ZIP.MDB made before the book had its province/district index reads the same
    // districts and addresses (in another order) through the lookup's indexes.
    void bookWithoutItsIndex()
    {
        const QString copy = path(QStringLiteral("noindex.mdb"));
        QVERIFY(QFile::copy(zipDb(), copy));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        QStringList dropped;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%ZIP12%'",
                     -1, &st, nullptr),
            SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            dropped << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        for (const QString &name : std::as_const(dropped))
            sqlite3_exec(db, QStringLiteral("DROP INDEX \"%1\"").arg(name).toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(dropped.size(), 1);

        ZipBook indexed, plain;
        QVERIFY(indexed.open(zipDb()));
        QVERIFY(plain.open(copy));
        QCOMPARE(plain.provinces().mid(0, 15), indexed.provinces().mid(0, 15));
        QCOMPARE(plain.districts(QStringLiteral("서울시")), indexed.districts(QStringLiteral("서울시")));
        auto texts = [](const QList<ZipRow> &rows) {
            QStringList out;
            for (const ZipRow &r : rows)
                out << ZipBook::leafText(r);
            out.sort();
            return out;
        };
        const QStringList expected = texts(indexed.addresses(QStringLiteral("서울시"), QStringLiteral("중구")));
        QVERIFY(expected.size() > 100);
        QCOMPARE(texts(plain.addresses(QStringLiteral("서울시"), QStringLiteral("중구"))), expected);
    }

    // A ZIP.MDB that cannot be written: the book opens for reading, says so in its
    // title, and add and delete are refused with a message; the file stays as it was.
    void readOnlyBook()
    {
        const QString dir = path(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(dir));
        const QString copy = dir + QStringLiteral("/ZIP.MDB");
        QVERIFY(QFile::copy(zipDb(), copy));
        QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const QByteArray before = fileHash(copy);
        frmZipManager book;
        QVERIFY(book.load(copy));
        QVERIFY(book.book().isReadOnly());
        QCOMPARE(book.windowTitle(), QStringLiteral("우편번호 관리 (읽기 전용)"));
        book.show();
        QVERIFY(QTest::qWaitForWindowExposed(&book));
        MessageSink sink;
        bool addShown = false;
        auto add = whenModal<frmZipAdd>([](frmZipAdd *a) { a->cmdCancel->click(); }, &addShown, 300);
        book.cmdAdd->click();
        QCOMPARE(sink.count(), 1);
        QCOMPARE(sink.last().text, book.book().readOnlyMessage());
        QCOMPARE(sink.last().title, QStringLiteral("우편번호 추가 오류"));
        QTest::qWait(400);
        QVERIFY(!addShown);

        book.txtZipFind->setText(QStringLiteral("한강현대아파트"));
        book.cmdFind->click();
        QVERIFY(book.tvwZip->currentItem());
        book.cmdDelete->click();
        QCOMPARE(sink.count(), 2);
        QCOMPARE(sink.last().text, book.book().readOnlyMessage());
        QVERIFY(book.tvwZip->currentItem()); // the leaf stays
        ZipRow row;
        QCOMPARE(book.book().add({"999-998", "서울시", "중구", "어딘가", ""}), ZipBook::Change::ReadOnly);
        QVERIFY(book.book().find(QStringLiteral("한강현대아파트"), &row));
        QCOMPARE(book.book().remove(row), ZipBook::Change::ReadOnly);
        book.close();
        QCOMPARE(fileHash(copy), before);
    }
};

SOLBIT_ISOLATED_TEST_MAIN(TstZipWindows)
#include "tst_zipwindows.moc"
