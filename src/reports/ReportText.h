// The printed form of a report's amounts, quantities, counts and dates,
// written as plain characters into a small buffer. A whole report formats
// some twenty values per row, a million rows: through QString, QLocale and
// a date format parsed afresh for every value that cost more than reading
// the rows. The forms are exactly ReportDataset::format()'s (grouped) and
// plainText()'s (not grouped); a value outside what is done here (a date
// before year 1, a number too large for a 64-bit count, a negative zero)
// is left to them.
#pragma once

#include <QVariant>

namespace savu {

struct ReportField;

namespace ReportText {

    // Enough for any form written here.
    constexpr int BufferSize = 64;

    // Writes the text of `value` ending at `end` (a buffer of BufferSize
    // characters) and returns where it begins; nullptr when the value is
    // not one written here.
    const char* ascii(char* end, const ReportField& field, const QVariant& value, bool grouped);

} // namespace ReportText

} // namespace savu
