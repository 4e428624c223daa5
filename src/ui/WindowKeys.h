// The program's one key convention, the same in every list and entry window:
//
//   Insert  new            Enter   open / edit (in a list)
//   Delete  delete (asks)  F2      save
//   Escape  close; when something typed is not saved yet, it asks first
//   Ctrl+H  the history of the current row or document ("Geçmiş")
//
// A window hands its buttons over by command (give()); each button's tooltip
// then names its key, and a line at the foot of the window lists the keys of
// that window. Every button and every item of a button's menu gets an
// Alt+letter of its own (markLetters(), also used for the main menu), Enter
// on a focused button presses it, and a window may name a default button
// that Enter runs from its fields.
//
// The foot line is also where a save is confirmed ("Kaydedildi.", saved()):
// it needs no key press and leaves the focus where the user was. Its "Kapat"
// button closes the window where the window has no "Kapat" of its own.
//
// A window whose list shows rows of a table the history records (or that
// names its open document with setHistory()) gets a "Geçmiş" button in its
// foot line, and Ctrl+H: the history window opens on that row's document.
//
// The keys are caught by one application-wide filter, so editors a window
// makes later (grid cells, lines of a sheet) follow the convention too; keys
// inside a popup (a drop-down, a calendar, a completer) or a cell being
// edited stay theirs.
#pragma once

#include "db/History.h"

#include <QAbstractButton>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class QKeyEvent;
class QLabel;
class QTimer;
class QWidget;

namespace savu {

class WindowKeys : public QObject {
    Q_OBJECT
public:
    enum Command {
        Yeni, // Insert
        Ac, // Enter in the window's list
        Sil, // Delete in the list, Ctrl+Delete anywhere
        Kaydet, // F2
        Vazgec, // no key of its own: Escape uses it to drop what was typed
        Kapat, // Escape
        Varsayilan, // Enter in the window's fields
    };

    // Starts the program-wide part: the keys of every window go through the
    // convention, and the keyboard returns to the window the user was in
    // when a window closes, also without a window manager. The first window
    // made starts it too.
    static void install();

    // The window's keys, made on first call. The window registry makes them
    // for every company window; a window calls of(this) to give its buttons.
    static WindowKeys* of(QWidget* window);
    // The keys of the window `w` sits in, or nullptr.
    static WindowKeys* find(const QWidget* w);

    void give(Command command, QAbstractButton* button);
    // The shape of every card window's toolbar; a button may be null.
    void giveCard(QAbstractButton* yeni, QAbstractButton* kaydet, QAbstractButton* vazgec, QAbstractButton* sil);
    // True while something typed is not saved: Escape asks before it closes.
    void setUnsaved(std::function<bool()> unsaved) { m_unsaved = std::move(unsaved); }
    // A window whose Escape does more than close (it asks in its own words).
    void setEscape(std::function<void()> escape) { m_escape = std::move(escape); }
    // A window that shows one document rather than a list row names it for
    // "Geçmiş" (an empty filter: nothing saved yet).
    void setHistory(std::function<History::Filter()> subject) { m_history = std::move(subject); }
    // What "Geçmiş" would show now: the open document, else the current row
    // of the focused list (or the window's first list) of a recorded table;
    // nothing when the window has neither.
    std::optional<History::Filter> historySubject() const;
    // Opens the history window on it; false when there is nothing to show.
    bool openHistory();

    // The button given for `command`, or null.
    QAbstractButton* button(Command command) const { return m_buttons.value(command); }

    // Closes the window as Escape does: asks first when something is unsaved.
    void closeWindow();

    // A short confirmation at the foot of the window that goes by itself.
    static void saved(QWidget* inWindow, const QString& text = QStringLiteral("Kaydedildi."));
    // The same for a window that closes when it has saved (an entry dialog):
    // the window the user comes back to says it.
    static void savedBehind(const QString& text = QStringLiteral("Kaydedildi."));
    // The foot line's text now (tests read it).
    QString statusText() const;
    QString keysText() const;

    // A key typed in the window (the application-wide filter calls it);
    // true when the convention took it.
    bool routeKey(QWidget* target, QEvent* event);

    // Alt letters are letters a US keyboard types (a-z): xdotool, a remote
    // desk or a borrowed laptop has no "İ" or "Ç" key. The letter a caption
    // is marked with, in lower case, or a null QChar.
    static QChar altLetter(const QString& caption);
    static bool typable(QChar letter) { return letter >= QLatin1Char('a') && letter <= QLatin1Char('z'); }
    // Gives each caption a typable letter no other one has (`used` holds the
    // letters already taken, and gets these). A letter the caption is marked
    // with stays when it is typable and free; the others get the first free
    // letter starting a word, else the first free letter at all. A caption
    // without one stays unmarked.
    static QStringList markLetters(const QStringList& captions, QSet<QChar>* used);
    // The same for the items of a menu bar or a menu, and of its sub-menus.
    static void markLetters(QWidget* menu);

    static inline const QString Question = QStringLiteral("Yazdıklarınız kaydedilmedi. Kaydetmeden kapatılsın mı?");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeys(QWidget* window);
    void prepare();
    void addFootLine();
    void giveMnemonics();
    // What the key would do in this window now; null when it is not ours.
    std::function<void()> actionFor(QWidget* target, const QKeyEvent* key);
    QAbstractButton* usable(Command command) const;

    QWidget* m_window;
    QHash<int, QPointer<QAbstractButton>> m_buttons;
    std::function<bool()> m_unsaved;
    std::function<void()> m_escape;
    std::function<History::Filter()> m_history;
    QAbstractButton* m_historyButton = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_fade = nullptr;
    bool m_prepared = false;
};

} // namespace savu
