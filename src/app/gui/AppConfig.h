// The program's configuration file: where the company lives and how the last
// login went. One INI file named after the program ("savu.ini"), section
// "MSSQL". It is looked for beside the program first (a portable install
// carries its own), otherwise in the user's configuration folder; the
// command line may name another one.
//
// The password is never written here: it lives in the system key chain
// (PasswordStore) or nowhere.
#pragma once

#include "db/Database.h"

#include <QSettings>
#include <QString>
#include <memory>

namespace savu {

class AppConfig {
public:
    static inline const QString Section = QStringLiteral("MSSQL");

    static inline const QString Firma = QStringLiteral("Firma");
    static inline const QString Yazan = QStringLiteral("Yazan");
    static inline const QString Sunucu = QStringLiteral("Sunucu");
    static inline const QString Instance = QStringLiteral("Instance");
    static inline const QString Kullanici = QStringLiteral("Kullanici");
    static inline const QString Parola = QStringLiteral("Parola"); // read for old files, never written
    static inline const QString LastLogin = QStringLiteral("LastLogin "); // the blank belongs to the name
    // Database engine: "sqlite" (embedded, the default).
    static inline const QString Motor = QStringLiteral("Motor");
    // Folder of the embedded company files; empty: the user's data folder.
    static inline const QString VeriKlasoru = QStringLiteral("VeriKlasoru");
    // Address of the page whose text is offered as the server name; empty:
    // the login dialog hides its button.
    static inline const QString SunucuAdresi = QStringLiteral("SunucuAdresi");

    static inline const QString DefaultFirma = QStringLiteral("Orvek_KovraDB");

    explicit AppConfig(const QString& file);

    // "<program>.ini" beside the program when it exists, else in the
    // user's configuration folder.
    static QString defaultFile();
    // The file of this run (set once by main(), from --config or the default).
    static void setCurrentFile(const QString& file);
    static AppConfig current();

    QString file() const { return m_file; }

    QString engine() const;
    QString company() const;
    QString dataFolder() const;
    QString server() const;
    QString instanceName() const;
    QString user() const;
    QString serverPageAddress() const;
    // Everything but the password.
    ConnectionSettings connectionSettings() const;

    // What a connection attempt writes, before it tries to connect.
    struct Login {
        QString engine;
        QString server;
        QString instance;
        QString user;
    };
    // Throws AppError when the file cannot be written.
    void writeLogin(const Login& login) const;

    // Read as Windows reads the file: the key in any case, the blanks
    // around "=" dropped; `defaultValue` when the key is absent.
    QString value(const QString& key, const QString& defaultValue = {}) const;
    bool contains(const QString& key) const;
    // Written under the key exactly as given (another spelling of it in the
    // file gives way). Throws AppError when the file cannot be written.
    void setValue(const QString& key, const QString& value) const;

    // The same file for other sections (window positions).
    std::unique_ptr<QSettings> settings() const;

private:
    void save(QSettings& s) const;

    QString m_file;
};

} // namespace savu
