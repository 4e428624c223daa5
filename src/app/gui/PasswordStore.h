// The database password, kept in the system key chain (Secret Service,
// KWallet, macOS Keychain, Windows Credential Store) and nowhere else. When no
// key chain answers (a headless session, none installed) the password is
// simply not stored and the user types it again; it never falls back to a
// file.
#pragma once

#include <QString>

namespace savu {

class PasswordStore {
public:
    // Empty when nothing is stored or no key chain answers.
    static QString read(const QString& account);
    // False when no key chain took it.
    static bool write(const QString& account, const QString& password);
    static void remove(const QString& account);

    // The account name of a login: one password per engine, server and user.
    static QString account(const QString& engine, const QString& server, const QString& user);

    // Tests switch the key chain off so that they never touch the user's.
    static void setEnabled(bool enabled);
    static bool enabled();
};

} // namespace savu
