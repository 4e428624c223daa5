// The configuration file format: a plain Windows-style INI file, UTF-8,
// keys and values written exactly as given. Qt's own IniFormat escapes key
// names (a trailing blank becomes "%20"), which would change key names that
// other tools of the firm read, such as "LastLogin ".
#pragma once

#include <QSettings>

namespace savu {

class IniFormat {
public:
    // Registered on first use. Keys are "Section/Key"; values are text.
    static QSettings::Format format();
};

} // namespace savu
