// Turkish, case-insensitive text comparison, the rules of the collation
// Turkish_CI_AS: "I" folds to "ı" and "İ" to "i", letters order as the Turkish
// alphabet does (C < Ç < D, H < I < İ, S < Ş < T, U < Ü < V), case is
// ignored, accents are not. The database engine uses the same functions for
// its collation and its LIKE, so a search in SQL and a comparison in the
// program agree.
#pragma once

#include <QString>
#include <QStringView>

namespace savu::TurkishText {

// Lower case the Turkish way (QString::toLower turns "I" into "i").
QString lower(QStringView s);
QString upper(QStringView s);

// <0, 0, >0. Equal when the texts differ only in case or in trailing blanks.
int compare(QStringView a, QStringView b);
// Same comparison straight on UTF-8 bytes, without building strings: the
// engine calls it for every index comparison.
int compareUtf8(const char* a, int alen, const char* b, int blen);

// SQL LIKE with % and _ (and an optional escape character), Turkish
// case-insensitive.
bool like(QStringView pattern, QStringView text, QChar escape = QChar());

// A LIKE pattern that matches texts beginning with `prefix` literally
// (%, _ and the escape character in it are escaped with '\').
QString likePrefix(const QString& prefix);
QString likeContains(const QString& part);

} // namespace savu::TurkishText
