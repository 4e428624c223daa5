// The program's long-lived windows, created once on first use and kept, so
// they keep their state between showings and any window can reach another by
// its instance name ("CariKart", "AracKart1", ...). main() registers a factory
// per window; a command whose window is not registered stays disabled. The
// names are the program's old form names and stay, since window positions
// are kept under them; README's Layout lists the class behind each name.
//
// A window shows one company's rows. Before the connection moves to another
// company, releaseCompanyWindows() closes and destroys every such window; its
// factory makes it anew, on the new company, when it is next used. Only the
// program's own frame (main window, login) lives through a switch.
//
// It also keeps the after-connect steps: what each window opens when the
// company connection is made, with the label its failure box shows.
#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>

namespace savu {

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;
    enum class Lifetime {
        Company, // shows the company's data: destroyed when the company changes
        Program, // the main window and the login: kept for the whole run
    };

    static WindowRegistry& instance();

    void registerWindow(const QString& name, Factory factory, Lifetime lifetime = Lifetime::Company);
    bool has(const QString& name) const;
    // Every registered name, sorted.
    QStringList names() const;
    // The window, created on first call; nullptr when not registered.
    QWidget* window(const QString& name);
    template <class T> T* window(const QString& name) { return qobject_cast<T*>(window(name)); }
    // Modeless show, raised and activated. Called while a modal window is
    // open (a "?" button of an entry dialog), the window is usable beside it.
    QWidget* show(const QString& name);
    // Modal show; returns the dialog's result (0 when not a dialog).
    int showModal(const QString& name);

    struct AfterConnectStep {
        QString label; // e.g. "TBLCari \r"; empty: a failure stops the connection
        std::function<void()> run;
    };
    void addAfterConnect(const QString& label, std::function<void()> step);
    const QList<AfterConnectStep>& afterConnectSteps() const { return m_steps; }

    // Before the connection changes: every company window made so far is
    // closed as if by the user, then destroyed. A window may refuse to close
    // (a row it cannot write); then nothing is destroyed and the answer is
    // false: the caller must not switch.
    bool releaseCompanyWindows();

    // Drops every window (tests start clean).
    void clear();

private:
    static void lendToModal(QWidget* w);

    QHash<QString, Factory> m_factories;
    QSet<QString> m_programWindows;
    QHash<QString, QPointer<QWidget>> m_windows;
    QList<AfterConnectStep> m_steps;
};

} // namespace savu
