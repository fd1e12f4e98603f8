/*
 * Turns typed text into a list of candidate addresses by moving one table cursor through its
 * indexes. Find trims the text, splits it into words and lets dispatch choose a strategy; the
 * strategies work through use, seek and next, and AddResult appends the record under the cursor.
 * The cursor, its selected index and the word list are shared by all strategies, so an index must
 * be chosen before a seek, and a seek must succeed before a record is read. The first database
 * failure is kept in m_error, which makes use refuse any further step of that search. setDBPath
 * has to open the database before Find can search it.
 */
#include "zipwiz.h"

#include "document/engine/database.h"
#include "document/engine/recordset.h"
#include "shell/message.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kPOBox = QStringLiteral("사서함");
const QString kOfficePOBox = QStringLiteral("우체국사서함");

// The sample for "우리집": a fixed code and address, shown without searching.
const QString kHomeSample = QStringLiteral("110-101\t서울시 종로구 세종로 1");

// The text as a number, the way users type them: optional sign, digits, one point.
bool isNumber(const QString &text)
{
    // Accepts "110", "-3", "12.", ".5" and "1e3"; rejects "12동" and an empty text.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(text.trimmed()).hasMatch();
}

// chars is a set of single characters, not a suffix: with "시군구" a word ending in any one of the
// three passes. An empty word never does.
bool endsWithOneOf(const QString &word, const QString &chars)
{
    return !word.isEmpty() && chars.contains(word.back());
}
} // namespace

const QStringList &ZipWiz::provinceRow(int row)
{
    // Column 0 is the spelling that SearchTwoWords puts in place of what was typed. The row must
    // lie between 0 and provinceRowCount() - 1.
    static const QList<QStringList> rows = {
        {"서울시", "서울특별시", "서울", "서울"},     {"인천시", "인천광역시", "인천", "인천직할시"},
        {"부산시", "부산광역시", "부산", "부산직할시"}, {"대구시", "대구광역시", "대구", "대구직할시"},
        {"광주시", "광주광역시", "광주", "광주직할시"}, {"대전시", "대전광역시", "대전", "대전직할시"},
        {"강원도", "강원", "강원도", "강원도"},         {"경기도", "경기", "경기도", "경기도"},
        {"경남", "경상남도", "경남도", "경남도"},       {"경북", "경상북도", "경북도", "경북도"},
        {"전남", "전라남도", "전남도", "전남도"},       {"전북", "전라북도", "전북도", "전북도"},
        {"제주도", "제주", "제주도", "제주도"},         {"충남", "충청남도", "충남도", "충남도"},
        {"충북", "충청북도", "충북도", "충북도"},
    };
    return rows.at(row);
}

int ZipWiz::provinceRowCount()
{
    // Must equal the number of rows in provinceRow, because loops use it as their bound.
    return 15;
}

QString ZipWiz::BoxRange(int n)
{
    if (n < 100)
        return QStringLiteral("0001-0099");
    // The integer division drops the last two digits: 1234 / 100 * 100 is 1200, which gives
    // "1200-1299". 100 itself gives "0100-0199".
    const int hundred = n / 100 * 100;
    return QStringLiteral("%1-%2").arg(hundred, 4, 10, QLatin1Char('0')).arg(hundred + 99, 4, 10, QLatin1Char('0'));
}

QString ToFullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // The ten digits are consecutive in both blocks, so the distance from '0' carries over:
        // '5' becomes 0xFF10 + 5, U+FF15.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0xFF10 + (c.unicode() - '0'));
        else if (c == QLatin1Char('-'))
            c = QChar(0xFF0D);
    }
    return out;
}

ZipWiz::ZipWiz() = default;
// Defined here because the header only forward-declares Database and Recordset, and unique_ptr
// needs the complete types to delete them. m_table is declared after m_db and is therefore
// destroyed before it.
ZipWiz::~ZipWiz() = default;

void ZipWiz::setDBPath(const QString &path)
{
    m_dbPath = path;
    // The cursor goes before the database it was opened from. Both stay null when the path is
    // empty or the file is missing, a state databaseReady tests for.
    m_table.reset();
    m_db.reset();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return; // Find reports the missing database
    m_db = Database::open(path, false, true);
    if (m_db)
        m_table = m_db->openRecordset(QStringLiteral("Zip"), RecordsetType::Table);
}

QString ZipWiz::List(int index) const
{
    // An index out of range gives an empty text, which ListZip and ListAdd pass on as empty too.
    return index >= 0 && index < m_list.size() ? m_list.at(index) : QString();
}

QString ZipWiz::ListZip(int index) const
{
    return List(index).left(7);
}

QString ZipWiz::ListAdd(int index) const
{
    // In "110-101\t서울시 ..." the code fills positions 0 to 6 and the tab is at 7, so the address
    // starts at 8. This relies on codes of exactly seven characters.
    return List(index).mid(8);
}

void ZipWiz::notFound(const QString &text)
{
    // After a failure of the database the search says that instead, once.
    if (!m_quiet && !m_error)
        showMessage(MessageIcon::Warning, QString(), text);
}

// A failure of the database (a damaged file) ends the whole search.
bool ZipWiz::failed(bool ok)
{
    // Only the first failure is recorded, so a later one cannot hide the cause. If the table gives
    // no error of its own, a general one is made up, so that m_error is set in either case.
    if (!ok && !m_error) {
        m_error = m_table->lastError();
        if (!m_error)
            m_error = DbError::make(DbErr::CannotOpenDatabase, m_dbPath);
        m_ended = true;
    }
    // The result is the reverse of ok: true means the step failed and the caller must stop.
    return !ok;
}

bool ZipWiz::use(const QString &index)
{
    // False without a table or after an earlier failure, so the remaining strategies do nothing
    // once the database has failed. An index that is already selected is not set again.
    return m_table && !m_error && (m_table->index() == index || !failed(m_table->setIndex(index)));
}

bool ZipWiz::seek(const QString &op, const QVariantList &keys)
{
    // A failure of the engine and a key that is not there both give false, but only the failure is
    // recorded and ends the search.
    return !failed(m_table->seek(op, keys)) && !m_table->noMatch() && m_table->hasCurrent();
}

bool ZipWiz::next()
{
    // True says that the move itself worked, not that a record follows. Loops must still test
    // hasCurrent() to notice the end of the table.
    return !failed(m_table->moveNext());
}

QString ZipWiz::field(int i) const
{
    return m_table->value(i).toString();
}

// The database is there and holds the postal-code table; otherwise says why (also
// in a batch: that is no address message).
bool ZipWiz::databaseReady()
{
    if (m_dbPath.isEmpty() || !QFileInfo::exists(m_dbPath)) {
        showMessage(MessageIcon::Critical, QString(),
                    QStringLiteral("DBPath 속성이 지정되어 있지 않거나, 지정된 파일이 없습니다.\r\n"
                                   "먼저 우편번호 데이타베이스의 경로를 지정해 주세요."));
        return false;
    }
    // The path was checked just above, so a null table here means that opening the file failed
    // (m_db is null too) or that its Zip table could not be opened.
    if (!m_table) {
        // The file is there but is no postal-code database we can read.
        const QString why = m_db ? m_db->lastError().description : QStringLiteral("열 수 없는 파일입니다.");
        showMessage(MessageIcon::Critical, QString(), m_dbPath + QStringLiteral("\r\n") + why);
        return false;
    }
    return true;
}

void ZipWiz::Find(const QString &vString)
{
    // Checked before the query is looked at, so a missing database is reported even for the sample
    // text or a text that is too short. databaseReady repeats the test and shows the message.
    if (m_dbPath.isEmpty() || !QFileInfo::exists(m_dbPath)) {
        databaseReady();
        return;
    }
    m_query = vString.trimmed();
    if (m_query == QStringLiteral("우리집")) {
        m_list << kHomeSample;
        return;
    }
    if (m_query.size() <= 1) {
        if (!m_quiet)
            showMessage(MessageIcon::Critical, QString(), QStringLiteral("두 글자 이상을 입력하셔야 합니다."));
        return;
    }
    if (!databaseReady())
        return;
    // Cleared for each search; a failure left from the previous one would make use refuse
    // everything.
    m_ended = false;
    m_error = DbError();
    SplitWords();
    dispatch();
    if (m_error && !m_quiet)
        showMessage(MessageIcon::Critical, QString(),
            QStringLiteral("우편번호 데이타베이스를 읽다가 오류가 생겨서 찾기를 멈추었습니다.\r\n")
                + m_error.description);
}

// The strategy for the split query text: post-office boxes, a code, one, two or more
// words.
void ZipWiz::dispatch()
{
    // Post-office boxes come first, whatever the number of words, since their numbers need a
    // search of their own.
    if (m_query.contains(kPOBox)) {
        SearchPOBox();
    } else if (m_words.size() == 1) {
        // Three characters decide: "110-101" starts with "110" and is sought as a code, while
        // "12동" is no number and is sought as a word.
        if (isNumber(m_query.left(3)))
            SeekPostalCode();
        else
            SearchOneWord(m_query);
    } else if (m_words.size() == 2) {
        SearchTwoWords(m_words.at(0), m_words.at(1));
    } else {
        SearchManyWords();
    }
}

void ZipWiz::SplitWords()
{
    QString text = m_query;
    // One pass only halves a run of blanks, so it repeats until the length stays the same: four
    // blanks become two, then one. Otherwise split would return empty words.
    for (qsizetype before = -1; before != text.size();) {
        before = text.size();
        text.replace(QLatin1String("  "), QLatin1String(" "));
    }
    m_words = text.split(QLatin1Char(' '));
}

void ZipWiz::AddResult()
{
    QString entry = field(0) + QLatin1Char('\t') + field(1) + QLatin1Char(' ') + field(2) + QLatin1Char(' ') + field(3);
    // For a box the number the user typed replaces the stored range: with the words "광화문우체국사서함"
    // and "123호" the entry ends in "123호", not in "0100-0199".
    if (m_words.size() >= 2 && m_words.at(m_words.size() - 2).endsWith(kPOBox))
        entry += QLatin1Char(' ') + m_words.last();
    else if (!field(4).isEmpty())
        entry += QLatin1Char(' ') + field(4);
    m_list << entry;
}

void ZipWiz::SeekPostalCode()
{
    // The whole query is the key and one record is added, even if more records share the code.
    if (use(QStringLiteral("ZIP0")) && seek(QStringLiteral("="), {m_query}))
        AddResult();
    else
        notFound(QStringLiteral("우편번호에 대한 주소를 찾을 수 없습니다."));
}

void ZipWiz::SearchOneWord(const QString &w)
{
    // The list may already hold entries from earlier searches, so success is measured by growth
    // and not by an empty list.
    const int before = ListCount();
    // The seek lands on the first town not sorted before w, and reading ends at the first record
    // that does not contain w. For "세종" a run of towns beginning with it is collected in index
    // order.
    if (use(QStringLiteral("ZIP3")) && seek(QStringLiteral(">="), {w})) {
        while (m_table->hasCurrent() && field(3).contains(w)) {
            AddResult();
            if (!next())
                break;
        }
    }
    // The same word is tried against the rest of the address as well, even if the towns gave
    // results.
    if (use(QStringLiteral("ZIP4")) && seek(QStringLiteral(">="), {w})) {
        while (m_table->hasCurrent() && field(4).contains(w)) {
            AddResult();
            if (!next())
                break;
        }
    }
    if (ListCount() == before)
        notFound(QStringLiteral("찾는 주소가 없습니다."));
}

void ZipWiz::SearchTwoWords(QString w0, const QString &w1)
{
    const int before = ListCount();
    bool province = false;
    // The column is the outer loop, so a spelling in column 0 of any row wins over one in a later
    // column. "경상남도" is found in column 1 and replaced by "경남", the form used as key below.
    for (int col = 0; col < 4 && !province; ++col) {
        for (int row = 0; row < provinceRowCount(); ++row) {
            if (provinceRow(row).at(col) == w0) {
                w0 = provinceRow(row).at(0);
                province = true;
                break;
            }
        }
    }
    // Reads on from the current record while both fields contain their words; the caller must have
    // placed the cursor with a successful seek.
    auto readOn = [&](int a, const QString &va, int b, const QString &vb) {
        while (m_table->hasCurrent() && field(a).contains(va) && field(b).contains(vb)) {
            AddResult();
            if (!next())
                break;
        }
    };
    if (province) {
        if (use(QStringLiteral("ZIP13")) && seek(QStringLiteral(">="), {w0, w1}))
            readOn(1, w0, 3, w1);
        if (use(QStringLiteral("ZIP14")) && seek(QStringLiteral(">="), {w0, w1}))
            readOn(1, w0, 4, w1);
    } else if (endsWithOneOf(w0, QStringLiteral("시군구"))) {
        if (use(QStringLiteral("ZIP23")) && seek(QStringLiteral(">="), {w0, w1})) {
            // Three outcomes: the record matches and its run is read; its district differs and the
            // town is looked for further on; or the district is equal but the town is not, which
            // adds nothing here.
            if (field(2).contains(w0) && field(3).contains(w1)) {
                readOn(2, w0, 3, w1);
            } else if (field(2) != w0) {
                // The district may be stored in a longer form ("수원시 장안구"): look
                // forward for the town, to the end of the table if need be.
                if (!field(3).contains(w1)) {
                    QString quoted = w1;
                    // The town goes into a quoted text of the search condition, where an
                    // apostrophe must be doubled or it would end the text early.
                    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
                    if (failed(m_table->findNext(QStringLiteral("InStr([Zip3], '%1') > 0").arg(quoted))))
                        return;
                }
                if (!m_table->hasCurrent() || m_table->noMatch()) {
                    notFound(QStringLiteral("주소를 찾을 수 없습니다."));
                    // Ends the whole search, so SearchManyWords does not go on to its other words
                    // after this message.
                    m_ended = true;
                    return;
                }
                // This record is taken on its town; the records after it must contain both the
                // district and the town again.
                AddResult();
                if (next())
                    readOn(2, w0, 3, w1);
            }
        }
        if (use(QStringLiteral("ZIP24")) && seek(QStringLiteral(">="), {w0, w1}))
            readOn(2, w0, 4, w1);
    }
    // Nothing found with both words: the first is dropped and the second searched alone, which
    // also gives the message if that fails.
    if (ListCount() == before)
        SearchOneWord(w1);
}

void ZipWiz::SearchManyWords()
{
    const bool savedQuiet = m_quiet;
    // Several attempts may fail before one succeeds, so their messages are held back. The caller's
    // setting must be restored on every way out.
    m_quiet = true;
    for (int i = 0; i < m_words.size() && !m_ended; ++i) {
        // A copy, because the word list is changed below while wi is still in use.
        const QString wi = m_words.at(i);
        if (!endsWithOneOf(wi, QStringLiteral("동가읍면리")))
            continue;
        if (i > 0)
            SearchTwoWords(m_words.at(i - 1), wi);
        else
            SearchOneWord(m_words.at(0));
        if (m_ended)
            break;
        if (ListCount() > 0) {
            m_quiet = savedQuiet;
            return;
        }
        // "종로 2가": join the numbered 가 to the word before it and search again.
        if (i > 0 && isNumber(wi.left(wi.size() - 1).trimmed())) {
            // For "서울 종로 2가", i is 2 and "2가" is joined to "종로": the words become "서울" and "종로2가",
            // and these two are searched as a pair.
            m_words[i - 1] = m_words.at(i - 1) + wi;
            m_words.removeAt(i);
            if (i == 1)
                SearchOneWord(m_words.at(0));
            else
                SearchTwoWords(m_words.at(i - 2), m_words.at(i - 1));
        }
    }
    if (!m_ended && !m_words.isEmpty())
        SearchOneWord(m_words.last());
    // Restored before the final check; otherwise notFound would stay silent for the user's own
    // search.
    m_quiet = savedQuiet;
    if (ListCount() == 0 && !m_ended)
        notFound(QStringLiteral("주소를 찾을 수 없습니다."));
}

void ZipWiz::SeekTown(const QString &office)
{
    if (use(QStringLiteral("ZIP3")) && seek(QStringLiteral("="), {office}))
        AddResult();
    else
        notFound(QStringLiteral("주소를 찾을 수 없습니다."));
}

void ZipWiz::SeekTownDetail(const QString &office, const QString &range)
{
    if (use(QStringLiteral("ZIP34")) && seek(QStringLiteral("="), {office, range}))
        AddResult();
    else
        notFound(QStringLiteral("주소를 찾을 수 없습니다."));
}

void ZipWiz::SearchPOBox()
{
    int a = -1;
    for (int i = 0; i < m_words.size(); ++i) {
        if (m_words.at(i).contains(kPOBox)) {
            a = i;
            break;
        }
    }
    if (a < 0) {
        SearchOneWord(m_query);
        return;
    }
    const int b = a + 1;
    QString office = m_words.at(a);
    // "광화문 사서함 12" has its office in the word before: the two join to "광화문사서함". The next step cuts
    // the three characters of "사서함" and appends the full ending, giving "광화문우체국사서함".
    if ((office == kPOBox || office == kOfficePOBox) && a > 0)
        office = m_words.at(a - 1) + office;
    if (!office.endsWith(kOfficePOBox))
        office = office.left(office.size() - 3) + kOfficePOBox;

    // These offices are sought by town and number range together; any other office is sought by
    // its name alone and a typed box number does not affect the seek.
    static const QStringList rangeOffices = {"강남", "광화문", "무역", "부산", "서초", "여의도", "중앙"};
    bool ranged = false;
    for (const QString &name : rangeOffices)
        ranged = ranged || office.contains(name);
    if (!ranged) {
        SeekTown(office);
        return;
    }
    QString number;
    if (b < m_words.size()) {
        const QString wb = m_words.at(b);
        // With "호" the ASCII digits are picked out, so "제12호" gives 12. Without it the word has to
        // be a number as a whole.
        if (!wb.contains(QStringLiteral("호"))) {
            if (isNumber(wb))
                number = wb;
        } else {
            for (const QChar c : wb)
                if (c.isDigit() && c.unicode() < 128)
                    number += c;
        }
    }
    bool ok = false;
    const double n = number.toDouble(&ok);
    // An empty number fails the conversion and falls through to the plain search. The upper limit
    // keeps the value within int; a fraction is cut off, so 12.7 counts as box 12.
    if (ok && n >= 0 && n < 1e7) {
        SeekTownDetail(office, BoxRange(int(n)));
        return;
    }
    SearchOneWord(m_query);
}
