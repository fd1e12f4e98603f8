#pragma once

#include <QtGlobal>

// The page layout of Jet databases (.mdb), as far as our reader checks it and our
// writer produces it. Jet 3 (Access 97) has 2 KB pages and code-page text; Jet 4
// (Access 2000-2003) has 4 KB pages and UTF-16 text. All numbers are little-endian.
namespace Jet {

constexpr int kJet3PageSize = 2048;
constexpr int kJet4PageSize = 4096;

// Version byte at kHeaderVersionOffset of page 0.
constexpr int kVersionJet3 = 0;
constexpr int kVersionJet4 = 1;

// Page 0: a four-byte magic, the signature, the version; from kHeaderMaskedOffset on a
// block masked with RC4 under kHeaderMaskKey (126 bytes in Jet 3, 128 in Jet 4).
constexpr char kSignature[] = "Standard Jet DB";
constexpr int kHeaderSignatureOffset = 4;
constexpr int kHeaderVersionOffset = 0x14;
constexpr int kHeaderMaskedOffset = 0x18;
constexpr quint32 kHeaderMaskKey = 0x6b39dac7u;
constexpr int kHeaderCodePageOffset = 0x3c;
constexpr int kHeaderDatabaseKeyOffset = 0x3e; // 0: the pages are not encoded
constexpr int kHeaderPasswordOffset = 0x42;

// The first byte of every other page.
enum PageType : quint8 {
    PageData = 0x01,
    PageTableDef = 0x02,
    PageIndexNode = 0x03,
    PageIndexLeaf = 0x04,
    PageUsageMap = 0x05,
};

// Row offsets on data pages: 13 bits of offset, then flags.
constexpr int kRowOffsetMask = 0x1fff;
constexpr int kRowDeletedFlag = 0x4000;
constexpr int kRowLookupFlag = 0x8000;

// A long value (memo, OLE) in its row: 32 bits of length and flags, a page-and-row
// pointer (row in the low byte), 4 unused bytes; the value itself follows when inline.
constexpr int kLongValueHeader = 12;
constexpr quint32 kLongValueInline = 0x80000000u;
constexpr quint32 kLongValueSinglePage = 0x40000000u;
constexpr quint32 kLongValueLengthMask = 0x3fffffffu;
// Data pages that hold long values carry this instead of their table's page.
constexpr char kLongValueSignature[] = "LVAL";

// Column types on disk.
enum ColumnType : quint8 {
    ColBool = 0x01,
    ColByte = 0x02,
    ColInt = 0x03,
    ColLong = 0x04,
    ColMoney = 0x05,
    ColFloat = 0x06,
    ColDouble = 0x07,
    ColDateTime = 0x08,
    ColBinary = 0x09,
    ColText = 0x0a,
    ColOle = 0x0b,
    ColMemo = 0x0c,
    ColGuid = 0x0f,
    ColNumeric = 0x10,
};

// Column flags in a table definition.
constexpr quint8 kColumnFixed = 0x01;
constexpr quint8 kColumnUpdatable = 0x02;
constexpr quint8 kColumnAutoNumber = 0x04;
constexpr quint8 kColumnSystem = 0x10; // set on the catalogue's own columns
// Jet 4, the byte after the flags: text is stored in the compressed form when it can be.
constexpr quint8 kColumnCompressedUnicode = 0x01;

// Table kinds in a table definition.
constexpr quint8 kTableUser = 0x4e;
constexpr quint8 kTableSystem = 0x53;

// The catalogue (MSysObjects) has its definition on page 2.
constexpr quint32 kCatalogPage = 2;

// Where things sit in one version's pages.
struct Format
{
    int version;
    int pageSize;
    int headerMaskedLength;
    int dataRowCountOffset;     // row count on data pages; the row offsets follow
    int tdefRowCountOffset;
    int tdefColumnCountOffset;
    int tdefUsageMapOffset;
    int tdefColumnsOffset;      // column entries, when there are no indexes
    int columnEntrySize;
    int maxRowSize;             // one row on an otherwise empty data page
    int maxTextChars;           // the largest text field
};

constexpr Format kJet3 {kVersionJet3, kJet3PageSize, 126, 0x08, 12, 25, 35, 43, 18, kJet3PageSize - 10 - 2, 255};
constexpr Format kJet4 {kVersionJet4, kJet4PageSize, 128, 0x0c, 16, 45, 55, 63, 25, kJet4PageSize - 14 - 2, 255};

} // namespace Jet
