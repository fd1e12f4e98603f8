#pragma once

#include <QString>

// Jet 3 (Access 97) files store text in the code page of the Windows that wrote them,
// and their header often names another one (1252 on a Korean machine's file). This
// reads the file's text bytes as they are and returns 949 when they are Korean CP949
// text, 0 otherwise (the header's code page then stands). Jet 4 files are Unicode: 0.
int jet3KoreanCodePage(const QString &path);
