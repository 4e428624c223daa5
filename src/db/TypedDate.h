// A date as a person writes it: "28.11.2026", "7.3.2026", "28112026", and
// with a two-digit year ("28.11.26", "281126") one of this century. Years
// outside 1900-2100 are typing slips, not dates anyone records. The date box
// reads what is typed with it, and so does the import of a file.
#pragma once

#include <QDate>
#include <QString>

namespace savu {

struct TypedDate {
    enum Status { Empty, Valid, Unreadable, NoSuchDay, YearOutOfRange };
    Status status = Empty;
    QDate date; // when Valid
    QString problem; // the Turkish sentence telling what is wrong; empty when Valid or Empty
};
TypedDate readTypedDate(const QString& text);
inline constexpr int FirstYear = 1900;
inline constexpr int LastYear = 2100;

} // namespace savu
