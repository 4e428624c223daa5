// `savu-cli bank-import --db FILE --from STATEMENT [--account NAME]
// [--dry-run|--apply]`: a bank statement's lines proposed, and with --apply
// the sure ones posted, as the window "Banka Hareketleri Aktar" does.
#pragma once

#include <functional>

class QCommandLineParser;
class QTextStream;

namespace savu {

class Database;

// Exit code: 0 done (or a dry run), 1 refused or failed, 2 a wrong command
// line. `open` opens the company named on the command line.
int bankImportCommand(
    const QCommandLineParser& p, const std::function<void(Database&)>& open, QTextStream& out, QTextStream& err);

} // namespace savu
