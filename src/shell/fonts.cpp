/*
 * Holds one table that pairs Korean font family names with Nanum families and feeds it to Qt's
 * font substitution, which Qt consults when a requested family is not available. Both functions
 * walk the same table, so a row added there is both installed and listed.
 */
#include "shell/fonts.h"

#include <QFont>
#include <QString>

namespace {

// Both texts are UTF-8 and must go through QString::fromUtf8, because the Korean names do not fit
// Latin-1.
struct Substitution
{
    const char *family;
    const char *replacement;
};

// Korean names and the English names older systems store for the same fonts.
const Substitution substitutions[] = {
    {"바탕", "NanumMyeongjo"},
    {"바탕체", "NanumMyeongjo"},
    {"Batang", "NanumMyeongjo"},
    {"BatangChe", "NanumMyeongjo"},
    {"굴림", "NanumGothic"},
    {"돋움", "NanumGothic"},
    {"Gulim", "NanumGothic"},
    {"Dotum", "NanumGothic"},
    {"굴림체", "NanumGothicCoding"},
    {"돋움체", "NanumGothicCoding"},
    {"GulimChe", "NanumGothicCoding"},
    {"DotumChe", "NanumGothicCoding"},
};

} // namespace

void installKoreanFontSubstitutions()
{
    for (const Substitution &s : substitutions)
        QFont::insertSubstitution(QString::fromUtf8(s.family), QString::fromUtf8(s.replacement));
}

QStringList substitutedFontNames()
{
    QStringList names;
    for (const Substitution &s : substitutions)
        names.append(QString::fromUtf8(s.family));
    return names;
}
