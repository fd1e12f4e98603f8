/*
 * Picks a power-of-two reduction for a bitmap, then serves the reduced copy from one process-wide,
 * mutex-guarded cache that drops the least recently used copies when full.
 */
#include "render/screenpicture.h"

#include <QCache>
#include <QMutex>

#include <utility>

namespace {

// Enough for the copies of a label full of photos at a large zoom.
constexpr qsizetype BudgetKiB = 96 * 1024;

using CopyKey = std::pair<qint64, int>;

struct Copies
{
    QMutex mutex;
    QCache<CopyKey, QImage> cache{BudgetKiB};
};

Copies &copies()
{
    static Copies c;
    return c;
}

} // namespace

QImage screenCopy(const QImage &image, double scale)
{
    // Written as a negation so that a NaN scale also returns the image unchanged.
    if (image.isNull() || !(scale > 0))
        return image;
    int factor = 1;
    // At scale 0.2 the factor goes 1, 2, 4 and stops, since 2 * 4 * 0.2 exceeds 1.
    while (factor < (1 << 14) && 2.0 * factor * scale <= 1.0)
        factor *= 2;
    if (factor == 1)
        return image;
    const int w = qMax(1, int(qRound(double(image.width()) / factor)));
    const int h = qMax(1, int(qRound(double(image.height()) / factor)));
    const CopyKey key(image.cacheKey(), factor);

    Copies &kept = copies();
    // Held through the scaling too, so two threads never make the same copy twice.
    QMutexLocker lock(&kept.mutex);
    if (const QImage *copy = kept.cache.object(key))
        return *copy;
    QImage copy = image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // In KiB like the budget; at least 1, so tiny copies still count.
    const qsizetype cost = qMax<qsizetype>(1, copy.sizeInBytes() / 1024);
    // A copy bigger than the whole budget is made for this drawing only.
    if (cost <= BudgetKiB)
        kept.cache.insert(key, new QImage(copy), cost);
    return copy;
}

void clearScreenCopies()
{
    Copies &kept = copies();
    QMutexLocker lock(&kept.mutex);
    kept.cache.clear();
}

int screenCopyCount()
{
    Copies &kept = copies();
    QMutexLocker lock(&kept.mutex);
    return int(kept.cache.count());
}
