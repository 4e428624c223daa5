// Amounts in tests: QCOMPARE of two amounts shows them, as "1234.5600",
// when they differ; tl() reads one written as the user types it ("1.500,25").
#pragma once

#include "db/Money.h"

#include <QByteArray>
#include <QString>

namespace savu {

inline char* toString(const Money& v)
{
    return qstrdup(qPrintable(v.toPlainString()));
}

namespace test {

    inline Money tl(const char* text)
    {
        return *Money::parse(QString::fromUtf8(text));
    }

} // namespace test

} // namespace savu
