#pragma once

#include <QtGlobal>

// The program's limits, in one place. Every number here bounds what a file, a list or
// a typed value can make the program do: where input decides a size, a count or a
// length, the reader or the renderer checks it against one of these first, so a
// damaged or hostile file gives a message (or an empty place on the label) instead of
// a hang, a run-away allocation or an abort. Each limit is far beyond what any real
// label, list or printer needs.
namespace Limits {

// Text.

// The most characters one text object puts on one label once its placeholders are
// filled in. A label 100 mm square holds about 30,000 characters at the smallest
// readable size; text past the limit is not drawn. Keeps the layout of a label linear
// in what it shows, whatever a list value or a serial definition asks for.
inline constexpr qsizetype MaxLabelTextChars = 65536;

// The most font runs (run headers) one text object is drawn with; the editor writes one
// per change of font, so a real label has a handful. Further headers are not read:
// their text goes on in the font of the last run.
inline constexpr qsizetype MaxTextRuns = 4096;

// The number length of a serial definition is a 16-bit value: a number is filled to at
// most this many characters.
inline constexpr int MaxSerialLength = 32767;

// Pictures.

// The largest picture file a picture object or a picture field reads: 256 MB, beyond
// any photograph a label printer prints. Larger files are refused before they are read.
inline constexpr qint64 MaxPictureFileBytes = qint64(256) * 1024 * 1024;

// The most memory one decoded picture may take, in MB: a 8192 x 8192 picture with
// transparency takes 256 MB, a 100-megapixel photograph 400 MB. Qt's own default (128
// MB) refuses such pictures; larger ones are refused as unreadable.
inline constexpr int MaxDecodedPictureMB = 512;

// The most memory the decoded pictures of one design may take together, in MB. A
// small file can hold pictures that decode to hundreds of megabytes each; past this
// budget further pictures are kept in the design, marked and not drawn.
inline constexpr int MaxDesignPictureMB = 2048;

// The sheet.

// The longest length of a sheet's page, margins and gaps, in millimetres. 5 m is the
// longest page a PDF may have (200 inches) and beyond the widest roll of any printer.
// A design whose sheet says more is refused when it opens.
inline constexpr double MaxSheetMm = 5000.0;

// The longest side of one label, in millimetres. The designer draws the whole label at
// up to 200 %: a label of 1 m is then 7,600 pixels square (230 MB). No label printer
// prints a longer label.
inline constexpr double MaxLabelMm = 1000.0;

// The most labels one page holds (columns times rows). The catalog's densest sheet
// has a few hundred; each label is drawn separately, so the count bounds a page's work.
inline constexpr int MaxLabelsPerPage = 10000;

// The design.

// The most objects a design holds. Object counts and indexes are 16-bit values in the
// design's users (the designer, the print job): 32,767 is the largest count they carry.
// A file with more opens with the first 32,767 and says so.
inline constexpr int MaxObjects = 32767;

// Lists.

// The most fields a list table may have. Access stops at 255 and a worksheet of the
// Excel formats the readers take at 256; the engine holds 2000 columns a table, some
// of which its record sets use for their own keys. Readers refuse wider tables with a
// message before they build anything of that width.
inline constexpr int MaxFields = 1000;

// The largest list file the readers that take a file whole (text, HTML, Excel, Avery
// field names) read: 1 GB. Larger files are refused before they are read.
inline constexpr qint64 MaxListFileBytes = qint64(1024) * 1024 * 1024;

// Output.

// The most pixels of one output picture (a page rendered to PNG, the preview's page):
// an A4 page at 1200 dpi has 139 million; 160 million take 640 MB.
inline constexpr qint64 MaxOutputPixels = qint64(160) * 1000 * 1000;

} // namespace Limits
