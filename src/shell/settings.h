#pragma once

#include <QString>

// The per-user settings store of the program (application "Solbit"): section, key and
// text value. Numbers are kept as their decimal text, yes/no as "True"/"False". A value
// that is missing, or that does not read as the asked type, gives the caller's default.
class SettingsStore
{
public:
    static QString readText(const QString &section, const QString &key, const QString &defaultValue = {});
    static qint32 readInteger(const QString &section, const QString &key, qint32 defaultValue);
    static double readNumber(const QString &section, const QString &key, double defaultValue);
    static bool readBoolean(const QString &section, const QString &key, bool defaultValue);

    static void writeText(const QString &section, const QString &key, const QString &value);
    static void writeInteger(const QString &section, const QString &key, qint32 value);
    static void writeNumber(const QString &section, const QString &key, double value);
    static void writeBoolean(const QString &section, const QString &key, bool value);

    static bool contains(const QString &section, const QString &key);

    // Decimal text of a number as stored ("4", "4.5").
    static QString numberText(double value);
};

// Every key of the store with its default. Keys that are only read have no writer:
// the program never creates them.
namespace Setting {
// "RecentFile": the recently used design files, "0" (most recent) to "3".
QString recentFile(int index);
void setRecentFile(int index, const QString &path);

// "View": the designer's default text font.
QString defaultFontName(); // "바탕체"
void setDefaultFontName(const QString &name);
qint32 defaultFontSize(); // 12 points
void setDefaultFontSize(qint32 points);
qint32 defaultFontStyle(); // bits 2 bold, 4 italic, 8 underline, 16 strikethrough; 0
void setDefaultFontStyle(qint32 bits);
qint32 defaultFontColor(); // 0 (black)
void setDefaultFontColor(qint32 color);

// "print": calibration margins in millimetres and whether the printer keeps its settings.
double topMargin(); // 4
void setTopMargin(double mm);
double leftMargin(); // 4
void setLeftMargin(double mm);
double bottomMargin(); // 0
void setBottomMargin(double mm);
double rightMargin(); // 0
void setRightMargin(double mm);
bool printerErr(); // false
void setPrinterErr(bool keepPrinterSettings);

// "PicturePath": the last picture folder; the program folder by default.
QString picturePath();
void setPicturePath(const QString &folder);

// "RecentOpenFile" "0": first folder of the open-design dialog; only read.
QString recentOpenFolder();

// "BarCode": values for a new barcode; only read, defaults come from the caller.
qint32 barcodeStyle(qint32 callerDefault);
qint32 barcodeProperty(qint32 callerDefault);
QString barcodeFontName(const QString &designerDefaultFontName);
qint32 barcodeFontSize(qint32 designerDefaultFontSize);

// "DataForm" "Mode": "1" browse mode, "0" form mode of the list manager.
QString dataFormMode();
void setDataFormMode(const QString &mode);

// "Zip" "ZipFieldName": the field that holds postal codes; only read.
QString zipFieldName();
} // namespace Setting
