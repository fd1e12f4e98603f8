/*
 * Holds the one design of the run and edits its object list within MaxObjects. Objects are known
 * by their index, so removing one shifts the later ones down.
 */
#include "document/designdocument.h"

#include "shell/appfolder.h"

int DesignDocument::addObject(const LabelObject &object)
{
    if (Objects.size() >= MaxObjects)
        return -1;
    Objects.append(object);
    return int(Objects.size() - 1);
}

void DesignDocument::removeObject(int index)
{
    if (index >= 0 && index < Objects.size())
        Objects.removeAt(index);
}

void DesignDocument::clearObjects()
{
    // An empty design holds no storage.
    Objects = QList<LabelObject>();
}

void DesignDocument::reset()
{
    *this = DesignDocument();
}

DesignDocument &TheDesign()
{
    // Built on first use; callers share this one object through the reference.
    static DesignDocument design;
    return design;
}

QString UntitledFileTitle()
{
    return QStringLiteral("이름없음.ald");
}

QString untitledFilePath()
{
    return appPath(QStringLiteral("/Data")) + QLatin1Char('/') + UntitledFileTitle();
}
