// The reader must refuse every damaged input with ZxError and never crash. The same entry point
// serves libFuzzer (scripts/fuzz.sh builds it with clang) and a deterministic mutation test here.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <random>

#include "platform/PropertyBag.h"
#include "platform/ZxError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    // Raw bytes test the frame; the same bytes framed with a good checksum reach the contents reader.
    for (const QByteArray &input : {raw, PropertyBag::frameContents(raw)}) {
        try {
            const PropertyBag bag = PropertyBag::fromContents(input);
            // Whatever is accepted must write back to bytes that read the same.
            if (!(PropertyBag::fromContents(bag.Contents()) == bag))
                __builtin_trap();
        } catch (const ZxError &) {
        }
    }
    return 0;
}

#ifndef PELMORA_FUZZER
#include <gtest/gtest.h>

TEST(PropertyBagFuzz, MutatedContentsNeverCrash)
{
    PropertyBag inner;
    inner.WriteProperty(QStringLiteral("Name"), QStringLiteral("abc"));
    inner.WriteProperty(QStringLiteral("Size"), qint32(42));
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("Inner"), inner);
    bag.WriteProperty(QStringLiteral("On"), true);
    bag.WriteProperty(QStringLiteral("Data"), QByteArray(40, 'x'));
    const QByteArray framedSeed = bag.Contents();
    const QByteArray seed = framedSeed.mid(12, framedSeed.size() - 16);

    std::mt19937 rng(12345);
    for (int round = 0; round < 20000; ++round) {
        QByteArray b = seed;
        const int edits = 1 + int(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 4) {
            case 0: b[int(rng() % b.size())] = char(rng()); break;
            case 1: b.truncate(int(rng() % b.size())); break;
            case 2: b.insert(int(rng() % (b.size() + 1)), char(rng())); break;
            default: b.remove(int(rng() % qMax<qsizetype>(1, b.size())), 1 + int(rng() % 8)); break;
            }
            if (b.isEmpty())
                break;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(b.constData()), size_t(b.size()));
    }
    SUCCEED();
}
#endif
