#pragma once

#include "common/limits.h"
#include "document/labelobject.h"
#include "document/labelpicture.h"
#include "document/labelsheet.h"

#include <QList>
#include <QString>

// The list a design is linked to. While the design is open the list data owns these
// values; the design file stores and restores them.
struct DesignListLink
{
    bool DataUsed = false;
    QString DataDBPath;
    QString DataTblName;
    QString DBConnectStr;
    QString DataFilter;
    qint16 DBType = 0;
};

// The label design in memory: its sheet, its objects in drawing order (a higher
// index is drawn later, over lower ones), its file and its list link.
class DesignDocument
{
public:
    LabelSheet Sheet;
    QList<LabelObject> Objects;
    QString FilePath; // full path; untitled: AppFolder + "/Data/이름없음.ald"
    QString FileTitle; // file name with extension, for window captions
    bool Modified = false;
    LabelPicture BackgroundPicture; // carried through load and save, never drawn
    DesignListLink ListLink;

    // Object counts are 16-bit, as in the design file's users.
    static constexpr int MaxObjects = Limits::MaxObjects;
    qint16 ObjectCount() const { return qint16(Objects.size()); }

    // Appends an object and returns its index; -1 when the design is full.
    int addObject(const LabelObject &object);
    void removeObject(int index);
    void clearObjects();

    // Back to the start-up state: no objects, a sheet of zeros, no file.
    void reset();
};

// The one design of the run.
DesignDocument &TheDesign();

// The name of a new design and its path in the data folder.
QString UntitledFileTitle();
QString untitledFilePath();
