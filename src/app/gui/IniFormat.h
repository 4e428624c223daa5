// The configuration file format: a plain Windows-style INI file, UTF-8,
// keys and values written exactly as given. Qt's own IniFormat escapes key
// names (a trailing blank becomes "%20"), which would change key names that
// other tools of the firm read, such as "LastLogin ".
//
// Files are written by hand too, and Windows reads section and key names
// whatever their case and the blanks around them ("firma = X" is "Firma"),
// taking the first line of a key. find() and placeForWriting() look keys up
// the same way; the file keeps every line as it was written.
#pragma once

#include <QSettings>

namespace savu {

class IniFormat {
public:
    // Registered on first use. Keys are "Section/Key"; values are text.
    static QSettings::Format format();

    // The stored "Section/Key" that Windows would read for `key` of
    // `section`; empty when the file has none.
    static QString find(const QSettings& settings, const QString& section, const QString& key);
    // Where to write `key` (spelled exactly as given, blanks included) in
    // the file's own spelling of `section`; other spellings of the same key
    // are removed, so that one line remains.
    static QString placeForWriting(QSettings& settings, const QString& section, const QString& key);
    // Removes every spelling of the key.
    static void remove(QSettings& settings, const QString& section, const QString& key);
};

} // namespace savu
