// `savu-cli import KIND --db FILE --from SHEET ...`: customers, vehicles,
// personnel or opening balances brought in from a spreadsheet without a
// display, with the same preview, checks and single transaction as the
// window "Dışarıdan Aktar…".
#pragma once

#include <QStringList>
#include <functional>

class QCommandLineParser;
class QTextStream;

namespace savu {

class Database;

// Exit code: 0 done (or a dry run that would succeed), 1 refused or failed,
// 2 a wrong command line. `open` opens the company named on the command line.
int importCommand(const QCommandLineParser& p, const QStringList& args, const std::function<void(Database&)>& open,
    QTextStream& out, QTextStream& err);

} // namespace savu
