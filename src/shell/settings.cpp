/*
 * Reads and writes the program's settings as text under "section/key" and gives the rest of the
 * program one named function per value. Reads go through readRaw(), then parseNumber() for
 * numbers, and fall back to the given default when the key is missing or the text does not fit.
 * Writes all end in writeText(), where numbers and booleans are already text. Each access opens
 * its own QSettings object; objects for the same store within one process see each other's changes
 * at once.
 */
#include "shell/settings.h"

#include "shell/appfolder.h"

#include <QLocale>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {
QString keyPath(const QString &section, const QString &key)
{
    // QSettings takes the slash as a group separator, so "RecentFile" and "0" become key "0" in
    // group "RecentFile".
    return section + QLatin1Char('/') + key;
}

// Returns false only for a missing key. A stored empty text counts as a value, and *value stays
// untouched on false.
bool readRaw(const QString &section, const QString &key, QString *value)
{
    QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
    const QVariant v = store.value(keyPath(section, key));
    if (!v.isValid())
        return false;
    // A hand-edited value with commas comes back as a list; keep its text.
    *value = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1String(", ")) : v.toString();
    return true;
}

// The C locale keeps the decimal point the same whatever the system's language. *value is set only
// on success.
bool parseNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// These names are part of the stored keys: changing one, even its case on some systems, loses the
// users' saved values. They are set up during static initialisation, so global objects in other
// sources must not call the Setting functions from their constructors.
const QString RecentFileSection = QStringLiteral("RecentFile");
const QString ViewSection = QStringLiteral("View");
const QString PrintSection = QStringLiteral("print");
const QString BarCodeSection = QStringLiteral("BarCode");
} // namespace

// The default stands in for a missing key only; a stored empty text comes back empty.
QString SettingsStore::readText(const QString &section, const QString &key, const QString &defaultValue)
{
    QString value;
    return readRaw(section, key, &value) ? value : defaultValue;
}

qint32 SettingsStore::readInteger(const QString &section, const QString &key, qint32 defaultValue)
{
    QString text;
    double v = 0;
    if (!readRaw(section, key, &text) || !parseNumber(text, &v))
        return defaultValue;
    // Under the usual rounding mode halves go to the even neighbour: "2.5" gives 2, "3.5" gives 4
    // and "12.6" gives 13.
    v = std::nearbyint(v);
    // The test must come before the cast, because converting a double outside the qint32 range is
    // undefined.
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return defaultValue;
    return qint32(v);
}

double SettingsStore::readNumber(const QString &section, const QString &key, double defaultValue)
{
    QString text;
    double v = 0;
    if (!readRaw(section, key, &text) || !parseNumber(text, &v))
        return defaultValue;
    return v;
}

// Accepts True and False in any case, then any number, where nonzero is true: "-1" gives true, "0"
// gives false, and "yes" gives the default.
bool SettingsStore::readBoolean(const QString &section, const QString &key, bool defaultValue)
{
    QString text;
    if (!readRaw(section, key, &text))
        return defaultValue;
    text = text.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (parseNumber(text, &v))
        return v != 0;
    return defaultValue;
}

void SettingsStore::writeText(const QString &section, const QString &key, const QString &value)
{
    QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
    store.setValue(keyPath(section, key), value);
}

void SettingsStore::writeInteger(const QString &section, const QString &key, qint32 value)
{
    writeText(section, key, QString::number(value));
}

void SettingsStore::writeNumber(const QString &section, const QString &key, double value)
{
    writeText(section, key, numberText(value));
}

// The words stay English whatever the language, as readBoolean() compares with exactly these.
void SettingsStore::writeBoolean(const QString &section, const QString &key, bool value)
{
    writeText(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

// Tells a missing key from one that holds an empty text or a value equal to the default.
bool SettingsStore::contains(const QString &section, const QString &key)
{
    QSettings store(QStringLiteral("Solbit"), QStringLiteral("Solbit"));
    return store.contains(keyPath(section, key));
}

QString SettingsStore::numberText(double value)
{
    // Writes the fewest digits that read back as the same double, so 4.1 is stored as "4.1" and
    // survives repeated loading and saving.
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

namespace Setting {
QString recentFile(int index)
{
    // The index is not checked here; LoadRecentFiles() and SaveRecentFiles() stay within 0 to 3.
    return SettingsStore::readText(RecentFileSection, QString::number(index));
}
void setRecentFile(int index, const QString &path)
{
    SettingsStore::writeText(RecentFileSection, QString::number(index), path);
}

QString defaultFontName()
{
    // This default is one of the names installKoreanFontSubstitutions() maps, so it shows in
    // NanumMyeongjo where the font itself is missing.
    return SettingsStore::readText(ViewSection, QStringLiteral("DFontName"), QStringLiteral("바탕체"));
}
void setDefaultFontName(const QString &name)
{
    SettingsStore::writeText(ViewSection, QStringLiteral("DFontName"), name);
}
qint32 defaultFontSize()
{
    return SettingsStore::readInteger(ViewSection, QStringLiteral("DFontSize"), 12);
}
void setDefaultFontSize(qint32 points)
{
    SettingsStore::writeInteger(ViewSection, QStringLiteral("DFontSize"), points);
}
qint32 defaultFontStyle()
{
    return SettingsStore::readInteger(ViewSection, QStringLiteral("DFontStyle"), 0);
}
void setDefaultFontStyle(qint32 bits)
{
    SettingsStore::writeInteger(ViewSection, QStringLiteral("DFontStyle"), bits);
}
qint32 defaultFontColor()
{
    return SettingsStore::readInteger(ViewSection, QStringLiteral("DFontColor"), 0);
}
void setDefaultFontColor(qint32 color)
{
    SettingsStore::writeInteger(ViewSection, QStringLiteral("DFontColor"), color);
}

// Margins are in millimetres and may have fractions. Top and left start at 4, bottom and right at
// 0.
double topMargin()
{
    return SettingsStore::readNumber(PrintSection, QStringLiteral("topmargin"), 4);
}
void setTopMargin(double mm)
{
    SettingsStore::writeNumber(PrintSection, QStringLiteral("topmargin"), mm);
}
double leftMargin()
{
    return SettingsStore::readNumber(PrintSection, QStringLiteral("leftmargin"), 4);
}
void setLeftMargin(double mm)
{
    SettingsStore::writeNumber(PrintSection, QStringLiteral("leftmargin"), mm);
}
double bottomMargin()
{
    return SettingsStore::readNumber(PrintSection, QStringLiteral("bottommargin"), 0);
}
void setBottomMargin(double mm)
{
    SettingsStore::writeNumber(PrintSection, QStringLiteral("bottommargin"), mm);
}
double rightMargin()
{
    return SettingsStore::readNumber(PrintSection, QStringLiteral("rightmargin"), 0);
}
void setRightMargin(double mm)
{
    SettingsStore::writeNumber(PrintSection, QStringLiteral("rightmargin"), mm);
}
bool printerErr()
{
    return SettingsStore::readBoolean(PrintSection, QStringLiteral("PrinterErr"), false);
}
void setPrinterErr(bool keepPrinterSettings)
{
    SettingsStore::writeBoolean(PrintSection, QStringLiteral("PrinterErr"), keepPrinterSettings);
}

QString picturePath()
{
    // AppFolder() is asked on each call and not stored, so the default follows the program folder
    // until a path is saved.
    return SettingsStore::readText(QStringLiteral("PicturePath"), QStringLiteral("Path"), AppFolder());
}
void setPicturePath(const QString &folder)
{
    SettingsStore::writeText(QStringLiteral("PicturePath"), QStringLiteral("Path"), folder);
}

QString recentOpenFolder()
{
    // Section "RecentOpenFile" is separate from "RecentFile", although both use a key "0".
    return SettingsStore::readText(QStringLiteral("RecentOpenFile"), QStringLiteral("0"));
}

// The barcode values have no default of their own: the caller passes one, and for the font that is
// the designer's current default.
qint32 barcodeStyle(qint32 callerDefault)
{
    return SettingsStore::readInteger(BarCodeSection, QStringLiteral("Style"), callerDefault);
}
qint32 barcodeProperty(qint32 callerDefault)
{
    return SettingsStore::readInteger(BarCodeSection, QStringLiteral("Property"), callerDefault);
}
QString barcodeFontName(const QString &designerDefaultFontName)
{
    return SettingsStore::readText(BarCodeSection, QStringLiteral("FontName"), designerDefaultFontName);
}
qint32 barcodeFontSize(qint32 designerDefaultFontSize)
{
    return SettingsStore::readInteger(BarCodeSection, QStringLiteral("FontSize"), designerDefaultFontSize);
}

QString dataFormMode()
{
    // Kept as text, so callers compare with "0" and not with a number.
    return SettingsStore::readText(QStringLiteral("DataForm"), QStringLiteral("Mode"), QStringLiteral("0"));
}
void setDataFormMode(const QString &mode)
{
    SettingsStore::writeText(QStringLiteral("DataForm"), QStringLiteral("Mode"), mode);
}

QString zipFieldName()
{
    return SettingsStore::readText(QStringLiteral("Zip"), QStringLiteral("ZipFieldName"));
}
} // namespace Setting
