// QCOMPARE of two amounts shows them, as "1234.5600", when they differ.
#pragma once

#include "db/Money.h"

#include <QByteArray>

namespace savu {

inline char* toString(const Money& v)
{
    return qstrdup(qPrintable(v.toPlainString()));
}

} // namespace savu
