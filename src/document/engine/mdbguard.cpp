// A check in front of mdbtools' reading of property blocks.
//
// The catalogue of a Jet file keeps each table's properties in a block of records, each
// with its own length. mdbtools walks those records by their lengths without checking
// them: a length of 0 makes it read the same property for ever while its memory grows,
// until the program is killed. libmdb calls its own mdb_kkd_to_props through the dynamic
// linker, and the program exports the function below under that name (see the engine's
// CMake list), so every block passes this check first. A block whose lengths do not fit
// is not read: the table then has no properties, which the list reader never uses.
#include "mdbguard.h"

#include <QtEndian>

#include <dlfcn.h>
#include <mdbtools.h>

bool JetPropertiesFit(const unsigned char *block, size_t length)
{
    auto u16 = [](const unsigned char *at) { return size_t(qFromLittleEndian<quint16>(at)); };
    // "KKD" or "MR2" and a 0 byte, then records of a 32-bit length (itself included) and
    // a 16-bit type.
    if (length < 4)
        return false;
    size_t pos = 4;
    while (pos < length) {
        if (length - pos < 6)
            return false;
        const size_t recordLength = qFromLittleEndian<quint32>(block + pos);
        const unsigned type = unsigned(u16(block + pos + 4));
        if (recordLength < 6 || recordLength > length - pos)
            return false;
        const unsigned char *data = block + pos + 6;
        const size_t dataLength = recordLength - 6;
        if (type == 0x80) {
            // The names: each a 16-bit length and the name.
            size_t at = 0;
            while (at < dataLength) {
                if (dataLength - at < 2)
                    return false;
                at += 2 + u16(data + at);
            }
            if (at > dataLength)
                return false;
        } else if (type <= 2) {
            // The properties of one object: a header with the object's name, then
            // entries of a 16-bit length (at least their own 8-byte head).
            if (dataLength < 6)
                return false;
            size_t at = 6 + u16(data + 4);
            if (at > dataLength)
                return false;
            while (at < dataLength) {
                if (dataLength - at < 8)
                    return false;
                const size_t entryLength = u16(data + at);
                if (entryLength < 8 || entryLength > dataLength - at)
                    return false;
                at += entryLength;
            }
        }
        pos += recordLength;
    }
    return true;
}

extern "C" GPtrArray *mdb_kkd_to_props(MdbHandle *mdb, void *buffer, size_t len)
{
    using Reader = GPtrArray *(*)(MdbHandle *, void *, size_t);
    static const Reader library = reinterpret_cast<Reader>(dlsym(RTLD_NEXT, "mdb_kkd_to_props"));
    if (!library || !buffer || !JetPropertiesFit(static_cast<const unsigned char *>(buffer), len))
        return nullptr;
    return library(mdb, buffer, len);
}
