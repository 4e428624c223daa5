/*
 * Gives every window one keyboard convention. An application-wide KeyRouter sees each key press
 * and shortcut override first and finds the WindowKeys child of the widget's window by its object
 * name. actionFor then turns the key into a button click, an opened menu, the history window or
 * closing the window. of() creates one WindowKeys per window and give() hands it command buttons;
 * on the window's first Show, prepare() runs once. It finds buttons by caption, adds a foot line
 * with key hints and a Kapat button, and gives buttons Alt letters. The router also watches
 * activation, showing and hiding, so it can return the keyboard to the last window when no window
 * manager does.
 */
#include "ui/WindowKeys.h"

#include "ui/DataGrid.h"
#include "ui/DateBox.h"
#include "ui/GecmisPenceresi.h"
#include "ui/Messages.h"
#include "ui/SqlPagedModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

namespace savu {

namespace {

    const QString KeysName = QStringLiteral("savuWindowKeys");

    // Drops every '&', including both halves of "&&". Used to compare captions and to build
    // tooltips, never to set a shown caption.
    QString plain(QString text)
    {
        return text.remove(QLatin1Char('&')).trimmed();
    }

    // The caption without its Alt mark ("&&", a shown "&", stays).
    QString unmarked(QString text)
    {
        // Steps two past each '&', so an escaped "&&" is skipped whole. Example: "A&&B &Kaydet"
        // loses only the '&' before K. A lone '&' at the very end is left.
        for (qsizetype i = text.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < text.size();
             i = text.indexOf(QLatin1Char('&'), i + 2))
            if (text.at(i + 1) != QLatin1Char('&'))
                return text.remove(i, 1);
        return text;
    }

    QString keyName(WindowKeys::Command c)
    {
        // The key named in hints and tooltips for each command; Vazgec answers to no key of its
        // own and gets an empty name.
        switch (c) {
        case WindowKeys::Yeni:
            return QStringLiteral("Insert");
        case WindowKeys::Ac:
            return QStringLiteral("Enter");
        case WindowKeys::Sil:
            return QStringLiteral("Delete");
        case WindowKeys::Kaydet:
            return QStringLiteral("F2");
        case WindowKeys::Kapat:
            return QStringLiteral("Esc");
        case WindowKeys::Varsayilan:
            return QStringLiteral("Enter");
        case WindowKeys::Vazgec:
            break;
        }
        return {};
    }

    // A view whose cell is being typed in keeps its keys (Escape takes the
    // cell back, Enter takes it, Delete deletes characters).
    // A cell's editor lives on its view's viewport.
    bool insideEditedCell(const QWidget* w, const QWidget* window)
    {
        // Walks up from w. The first ancestor that is a view's viewport marks a cell editor,
        // unless w is the viewport itself, where keys on the bare list still count.
        for (const QWidget* p = w; p && p != window; p = p->parentWidget())
            if (auto* v = qobject_cast<const QAbstractItemView*>(p->parentWidget()); v && v->viewport() == p)
                return p != w;
        return false;
    }

    bool isField(const QWidget* w)
    {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w);
    }

    // A box as long as its column takes no more characters; the user sees
    // why the letter did not appear instead of finding a cut word later.
    void sayWhenFull(QLineEdit* e, const QKeyEvent* k)
    {
        // Only a box with a real limit, below Qt's default of 32767, that is full and has no
        // selection to replace can refuse a letter.
        if (!e || e->isReadOnly() || e->maxLength() >= 32767 || e->hasSelectedText()
            || e->text().size() < e->maxLength())
            return;
        const QString typed = k->text();
        // Only a printable character typed without Ctrl or Alt would have been inserted; shortcuts
        // and navigation keys get no hint.
        if (typed.isEmpty() || !typed.at(0).isPrint() || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return;
        QToolTip::showText(e->mapToGlobal(QPoint(0, e->height())),
            QStringLiteral("Bu alana en çok %1 karakter yazılabilir.").arg(e->maxLength()), e);
    }

    // Sees every key before the widget that gets it, and hands the key to
    // the convention of the window the widget is in.
    //
    // It also gives the keyboard back when a window closes. Without a window
    // manager (a thin client, a remote desk, Xvfb) nobody does: after a
    // message box or an entry dialog the keys went nowhere until a click.
    // The window the user was in last, of those still shown, gets them.
    class KeyRouter : public QObject {
    public:
        using QObject::QObject;

        static KeyRouter* install()
        {
            // One router for the application, parented to qApp; the QPointer lets it be made again
            // if it has been deleted.
            static QPointer<KeyRouter> router;
            if (!router && qApp) {
                router = new KeyRouter(qApp);
                qApp->installEventFilter(router);
            }
            return router;
        }

        // The window the keyboard goes back to: the one the user was in
        // last, of those still shown; else the main window.
        QWidget* windowBehind() const
        {
            auto usable = [](const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); };
            // Newest first, so the most recently activated window that is still shown and not
            // minimised wins.
            for (qsizetype i = m_activated.size() - 1; i >= 0; --i)
                if (QWidget* back = m_activated.at(i); usable(back))
                    return back;
            // The main window shown under the login was never active.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<QMainWindow*>(w) && usable(w))
                    return w;
            return nullptr;
        }

    private:
        QList<QPointer<QWidget>> m_activated; // the last one last

        void activated(QWidget* w)
        {
            // Each window appears at most once: dead pointers and the window's earlier entry are
            // dropped before it goes to the end.
            m_activated.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
            m_activated.append(w);
        }

        // A window opened from a menu came up behind the window of the menu:
        // the keyboard stayed there. A window manager gives a new window the
        // keyboard; so does this, once the menu is gone.
        void shown(QWidget* w)
        {
            const Qt::WindowType type = w->windowType();
            if (type != Qt::Window && type != Qt::Dialog)
                return;
            // Deferred to the next turn of the event loop, so a closing menu is gone first. It
            // does nothing while a popup is open or while another modal window holds input.
            QTimer::singleShot(0, w, [w] {
                QWidget* modal = QApplication::activeModalWidget();
                if (w->isVisible() && !w->isActiveWindow() && !QApplication::activePopupWidget()
                    && (!modal || modal == w))
                    w->activateWindow();
            });
        }

        void hidden(QWidget* w)
        {
            // Only windows that were once active hand the keyboard on; popups and tooltips are
            // ignored.
            if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip || !m_activated.contains(w))
                return;
            // Deferred until the hide is finished; if some window or popup is already active by
            // then, nothing is moved.
            QTimer::singleShot(0, this, [this] {
                if (QApplication::activeWindow() || QApplication::activePopupWidget())
                    return;
                if (QWidget* back = windowBehind())
                    back->activateWindow();
            });
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            const QEvent::Type t = event->type();
            if (t == QEvent::WindowActivate || t == QEvent::Hide || t == QEvent::Show) {
                if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
                    if (t == QEvent::Show)
                        shown(w);
                    else
                        t == QEvent::Hide ? hidden(w) : activated(w);
                }
                // Window events are only observed, never consumed.
                return false;
            }
            if (t != QEvent::KeyPress && t != QEvent::ShortcutOverride)
                return false;
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w)
                return false;
            // The full-box hint is shown only for KeyPress, so it appears once per key. The
            // ShortcutOverride sent for the same key is still routed below.
            if (t == QEvent::KeyPress)
                sayWhenFull(qobject_cast<QLineEdit*>(w), static_cast<QKeyEvent*>(event));
            WindowKeys* keys = WindowKeys::find(w);
            // Widgets in a window without WindowKeys keep Qt's own key handling.
            if (!keys)
                return false;
            return keys->routeKey(w, event);
        }
    };

} // namespace

WindowKeys::WindowKeys(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    // This name is how of() and find() tell this object apart among the window's direct children.
    setObjectName(KeysName);
    KeyRouter::install();
    // Watches the window itself, whose Show runs prepare().
    window->installEventFilter(this);
}

void WindowKeys::install()
{
    KeyRouter::install();
}

WindowKeys* WindowKeys::of(QWidget* window)
{
    // Returns the existing object, so repeated calls share one WindowKeys per window.
    if (auto* k = window->findChild<WindowKeys*>(KeysName, Qt::FindDirectChildrenOnly))
        return k;
    return new WindowKeys(window);
}

WindowKeys* WindowKeys::find(const QWidget* w)
{
    // Looks in the top-level window of w, so any widget inside a window finds that window's
    // WindowKeys.
    const QWidget* window = w ? w->window() : nullptr;
    return window ? window->findChild<WindowKeys*>(KeysName, Qt::FindDirectChildrenOnly) : nullptr;
}

void WindowKeys::give(Command command, QAbstractButton* button)
{
    if (!button)
        return;
    // A later give() for the same command replaces the earlier button.
    m_buttons.insert(command, button);
    const QString key = keyName(command);
    // Example tooltip: "Kaydet (F2)". Varsayilan is skipped here although its key is Enter.
    if (!key.isEmpty() && command != Varsayilan)
        button->setToolTip(QStringLiteral("%1 (%2)").arg(plain(button->text()), key));
    if (command == Kapat) {
        // The window's own "Kapat" asks as Escape does.
        button->disconnect(m_window);
        connect(button, &QAbstractButton::clicked, this, &WindowKeys::closeWindow, Qt::UniqueConnection);
    }
    // Once the foot line exists, its hints follow each new button.
    if (m_status)
        m_status->setText(keysText());
}

void WindowKeys::giveCard(QAbstractButton* yeni, QAbstractButton* kaydet, QAbstractButton* vazgec, QAbstractButton* sil)
{
    give(Yeni, yeni);
    give(Kaydet, kaydet);
    give(Vazgec, vazgec);
    give(Sil, sil);
}

QAbstractButton* WindowKeys::usable(Command command) const
{
    QAbstractButton* b = m_buttons.value(command);
    // A button counts only while it is enabled and visible within the window; otherwise its key is
    // left to the widget.
    return b && b->isEnabled() && b->isVisibleTo(m_window) ? b : nullptr;
}

void WindowKeys::closeWindow()
{
    // A window's own Escape handler, when set, replaces all of the closing below.
    if (m_escape) {
        m_escape();
        return;
    }
    // With unsaved changes the user is asked first. If the answer is yes, the window's Vazgec
    // button is clicked before closing.
    if (m_unsaved && m_unsaved()) {
        if (!Messages::ask(m_window, Question, Messages::Uyari))
            return;
        if (QAbstractButton* v = usable(Vazgec))
            v->click();
    }
    m_window->close();
}

QString WindowKeys::keysText() const
{
    QStringList parts;
    // Only these four commands are listed, in this order, each as key plus caption; the Ctrl+H and
    // Esc hints are added after them.
    for (Command c : { Yeni, Ac, Sil, Kaydet }) {
        if (QAbstractButton* b = m_buttons.value(c)) {
            QString caption = plain(b->text());
            // A caption that already begins with its key, such as "F2 Kaydet", is shown as "F2
            // Kaydet", not "F2 F2 Kaydet".
            if (caption.startsWith(keyName(c) + QLatin1Char(' ')))
                caption = caption.mid(keyName(c).size() + 1); // "F2 Kaydet"
            parts << QStringLiteral("%1 %2").arg(keyName(c), caption);
        }
    }
    if (m_historyButton)
        parts << QStringLiteral("Ctrl+H Geçmiş");
    parts << QStringLiteral("Esc Kapat");
    return parts.join(QStringLiteral("  ·  "));
}

QString WindowKeys::statusText() const
{
    return m_status ? m_status->text() : QString();
}

void WindowKeys::saved(QWidget* inWindow, const QString& text)
{
    WindowKeys* keys = find(inWindow);
    // A window without a foot line shows the text as a tooltip at its top-left corner.
    if (!keys || !keys->m_status) {
        QToolTip::showText(inWindow->mapToGlobal(QPoint(0, 0)), text, inWindow);
        return;
    }
    // Green and bold until m_fade fires four seconds later and puts the key hints back. Another
    // save restarts the timer.
    keys->m_status->setText(QStringLiteral("✔ ") + text);
    keys->m_status->setStyleSheet(QStringLiteral("color: #1b6e20; font-weight: bold;"));
    keys->m_fade->start();
}

void WindowKeys::savedBehind(const QString& text)
{
    // The window behind becomes the active one only after this one is gone.
    QTimer::singleShot(0, qApp, [text] {
        QWidget* w = QApplication::activeWindow();
        if (!w)
            w = KeyRouter::install()->windowBehind(); // being given the keyboard back
        if (w && find(w))
            saved(w, text);
    });
}

void WindowKeys::prepare()
{
    // Runs once per WindowKeys, on the window's first Show, so buttons built before showing are
    // found.
    if (m_prepared)
        return;
    m_prepared = true;
    // A window's own "Kapat", "Kaydet" and "Vazgeç" answer to their keys
    // (Escape, F2) without each window handing them over.
    const QList<std::pair<Command, QString>> byCaption = { { Kapat, QStringLiteral("Kapat") },
        { Kaydet, QStringLiteral("Kaydet") }, { Vazgec, QStringLiteral("Vazgeç") } };
    for (const auto& [command, caption] : byCaption) {
        // A button handed over with give() wins over one found by its caption.
        if (m_buttons.value(command))
            continue;
        for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>())
            if (b->window() == m_window && plain(b->text()) == caption) {
                give(command, b);
                break;
            }
    }
    // The foot line comes first, so its Kapat and Geçmiş buttons get Alt letters too.
    addFootLine();
    giveMnemonics();
}

void WindowKeys::addFootLine()
{
    auto* line = new QWidget(m_window);
    line->setObjectName(QStringLiteral("durumSatiri"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(4, 0, 4, 0);
    m_status = new QLabel(line);
    m_status->setObjectName(QStringLiteral("durumYazisi"));
    // Plain text, so a caption holding '<' is not read as markup.
    m_status->setTextFormat(Qt::PlainText);
    row->addWidget(m_status, 1);
    m_fade = new QTimer(this);
    m_fade->setSingleShot(true);
    m_fade->setInterval(4000);
    connect(m_fade, &QTimer::timeout, this, [this] {
        m_status->setStyleSheet({});
        m_status->setText(keysText());
    });
    // Adds a Kapat button only when the window has none of its own.
    if (!m_buttons.value(Kapat)) {
        auto* kapat = new QPushButton(QStringLiteral("Kapat"), line);
        kapat->setObjectName(QStringLiteral("kapatButonu"));
        kapat->setAutoDefault(false);
        // Reached by Escape and Alt+letter; Enter and Tab stay among the
        // window's own fields.
        kapat->setFocusPolicy(Qt::NoFocus);
        row->addWidget(kapat);
        give(Kapat, kapat);
    }
    // Geçmiş is added only when the history window is available and there is a subject: either a
    // callback or an audited grid in the window at the first Show.
    if (GecmisPenceresi::available() && (m_history || historySubject())) {
        auto* gecmis = new QPushButton(QStringLiteral("Geçmiş"), line);
        gecmis->setObjectName(QStringLiteral("gecmisButonu"));
        gecmis->setAutoDefault(false);
        gecmis->setFocusPolicy(Qt::NoFocus);
        gecmis->setToolTip(QStringLiteral("Geçmiş (Ctrl+H)"));
        row->addWidget(gecmis);
        connect(gecmis, &QPushButton::clicked, this, &WindowKeys::openHistory);
        m_historyButton = gecmis;
        // Beside the window's own "Kapat", or before the foot line's.
        if (QAbstractButton* kapat = m_buttons.value(Kapat); kapat && kapat->parentWidget() == line)
            row->insertWidget(row->indexOf(kapat), gecmis);
    }
    m_status->setText(keysText());

    QLayout* layout = m_window->layout();
    // A vertical box gets the line at its end, and a grid gets it as a new bottom row spanning
    // every column.
    if (auto* box = qobject_cast<QBoxLayout*>(layout); box && box->direction() == QBoxLayout::TopToBottom)
        box->addWidget(line);
    else if (auto* grid = qobject_cast<QGridLayout*>(layout))
        grid->addWidget(line, grid->rowCount(), 0, 1, grid->columnCount());
    else if (layout) {
        // A window laid out side by side: its layout moves into a body above
        // the line.
        auto* body = new QWidget(m_window);
        // Records each direct child with whether it was shown before it is reparented. setParent
        // hides a widget, and setVisible then restores its earlier state.
        QList<QPair<QWidget*, bool>> kids;
        for (QWidget* kid : m_window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (kid != line && kid != body && !kid->isWindow())
                kids.append({ kid, !kid->isHidden() });
        body->setLayout(layout); // taken from the window
        for (const auto& [kid, shown] : kids) {
            kid->setParent(body);
            kid->setVisible(shown);
        }
        // The body and the line are stacked in a new vertical layout on the window, with no
        // margins of its own.
        auto* column = new QVBoxLayout(m_window);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(body, 1);
        column->addWidget(line);
    } else {
        // A window without a layout gets a stretch that pushes the line to the bottom.
        auto* column = new QVBoxLayout(m_window);
        column->addStretch(1);
        column->addWidget(line);
    }
}

QChar WindowKeys::altLetter(const QString& caption)
{
    // The first single '&' marks the letter and "&&" pairs are skipped. ASCII letters are
    // lower-cased, so 'K' and 'k' count as one letter.
    for (qsizetype i = caption.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < caption.size();
         i = caption.indexOf(QLatin1Char('&'), i + 2)) {
        const QChar c = caption.at(i + 1);
        if (c == QLatin1Char('&'))
            continue;
        // Not QChar::toLower for every letter: "İ" would become a typable "i".
        return c.unicode() < 128 ? c.toLower() : c;
    }
    return {};
}

QStringList WindowKeys::markLetters(const QStringList& captions, QSet<QChar>* used)
{
    // Works in two passes. First, each caption keeps its own letter if that letter is typable and
    // unused; otherwise it loses its mark and waits. Then each waiting caption takes the first
    // free ASCII letter that starts a word, else any free ASCII letter, else stays unmarked.
    // Example: "&Kaydet" and "&Kapat" give "&Kaydet" and "K&apat". The caller's set grows as
    // letters are used.
    QStringList marked = captions;
    QList<int> open;
    for (int n = 0; n < marked.size(); ++n) {
        const QChar c = altLetter(marked[n]);
        if (typable(c) && !used->contains(c)) {
            used->insert(c);
            continue;
        }
        if (!c.isNull())
            marked[n] = unmarked(marked[n]);
        // A caption that is empty once its '&' is gone gets no letter.
        if (!plain(marked[n]).isEmpty())
            open << n;
    }
    for (int n : std::as_const(open)) {
        const QString& t = marked[n];
        auto free = [&](qsizetype i) {
            const QChar c = t.at(i);
            return c.unicode() < 128 && typable(c.toLower()) && !used->contains(c.toLower());
        };
        qsizetype pick = -1;
        for (qsizetype i = 0; i < t.size() && pick < 0; ++i)
            if (free(i) && (i == 0 || !t.at(i - 1).isLetterOrNumber()))
                pick = i;
        for (qsizetype i = 0; i < t.size() && pick < 0; ++i)
            if (free(i))
                pick = i;
        if (pick < 0)
            continue;
        // Stored lower-case, to match how altLetter reports ASCII letters.
        used->insert(t.at(pick).toLower());
        marked[n].insert(pick, QLatin1Char('&'));
    }
    return marked;
}

void WindowKeys::markLetters(QWidget* menu)
{
    QList<QAction*> items;
    QStringList captions;
    // Separators and items without text are skipped. Each submenu starts with an empty set, so its
    // letters repeat those of its parent freely.
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && !a->text().isEmpty()) {
            items << a;
            captions << a->text();
        }
    QSet<QChar> used;
    captions = markLetters(captions, &used);
    for (int n = 0; n < items.size(); ++n) {
        items[n]->setText(captions[n]);
        if (items[n]->menu())
            markLetters(items[n]->menu());
    }
}

void WindowKeys::giveMnemonics()
{
    // Letters the window's author chose stay: a label's (it moves the focus
    // to its field), a tab's, a check box's.
    QSet<QChar> used;
    // Letters already set on buddied labels, tabs, check boxes and radio buttons are reserved.
    // Other buttons take letters around them and never take those away.
    auto keep = [&used](const QString& caption) {
        if (const QChar c = altLetter(caption); typable(c))
            used.insert(c);
    };
    for (QLabel* l : m_window->findChildren<QLabel*>())
        if (l->window() == m_window && l->buddy())
            keep(l->text());
    for (QTabBar* bar : m_window->findChildren<QTabBar*>())
        if (bar->window() == m_window)
            for (int i = 0; i < bar->count(); ++i)
                keep(bar->tabText(i));

    QList<QAbstractButton*> buttons;
    QStringList captions;
    for (QAbstractButton* b : m_window->findChildren<QAbstractButton*>()) {
        if (b->window() != m_window)
            continue;
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            keep(b->text());
        else {
            buttons << b;
            captions << b->text();
        }
    }
    const QStringList marked = markLetters(captions, &used);
    for (int n = 0; n < buttons.size(); ++n) {
        QAbstractButton* b = buttons[n];
        // Only buttons whose caption changed get a new tooltip. "Kaydet (F2)" becomes "Kaydet (F2,
        // Alt+K)", the tip's last character being dropped; a button without a tip gets "caption
        // (Alt+K)".
        if (marked[n] != captions[n]) {
            const QString tip = b->toolTip();
            const QChar c = altLetter(marked[n]).toUpper();
            b->setText(marked[n]);
            if (!c.isNull())
                b->setToolTip(tip.isEmpty() ? QStringLiteral("%1 (Alt+%2)").arg(plain(marked[n]), c)
                                            : QStringLiteral("%1, Alt+%2)").arg(tip.chopped(1), c));
        }
        // A button's menu is typed in without Alt once it is open.
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu())
            markLetters(t->menu());
    }
    // Any handed-over button still without a tooltip shows its plain caption.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (it.value() && it.value()->toolTip().isEmpty())
            it.value()->setToolTip(plain(it.value()->text()));
    }
}

std::function<void()> WindowKeys::actionFor(QWidget* target, const QKeyEvent* k)
{
    // An empty function means the key is not this window's. That is the case for a widget in
    // another window or a cell being typed in. The keypad modifier is ignored, so the keypad's
    // Enter acts as Enter.
    if (target->window() != m_window || insideEditedCell(target, m_window))
        return {};
    const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
    // A tool button with a menu opens the menu instead of being clicked.
    auto press = [this](Command c) -> std::function<void()> {
        QAbstractButton* b = usable(c);
        if (auto* t = qobject_cast<QToolButton*>(b); t && t->menu())
            return [t] { t->showMenu(); };
        if (b)
            return [b] { b->click(); };
        return {};
    };
    auto* view = qobject_cast<QAbstractItemView*>(target);
    switch (k->key()) {
    case Qt::Key_Insert:
        return mods == Qt::NoModifier ? press(Yeni) : nullptr;
    case Qt::Key_H:
        if (mods != Qt::ControlModifier || !m_historyButton)
            return {};
        return [this] { openHistory(); };
    case Qt::Key_F2:
        return mods == Qt::NoModifier ? press(Kaydet) : nullptr;
    case Qt::Key_Escape:
        if (mods != Qt::NoModifier)
            return {};
        // A list row being typed is taken back first; the next Escape closes.
        for (QWidget* p = target; p && p != m_window; p = p->parentWidget())
            if (auto* g = qobject_cast<DataGrid*>(p)) {
                if (g->model()->state() != SqlPagedModel::State::Browse)
                    return {};
                break;
            }
        return [this] { closeWindow(); };
    case Qt::Key_Delete:
        // Plain Delete deletes rows only from a list, because in a field it deletes characters;
        // Ctrl+Delete works anywhere.
        if (mods == Qt::ControlModifier || (mods == Qt::NoModifier && view))
            return press(Sil);
        return {};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return {};
        if (view)
            return press(Ac);
        // Enter on a push or tool button clicks it; check boxes and radio buttons are left alone.
        if (auto* b = qobject_cast<QAbstractButton*>(target);
            b && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b))
            return [b] { b->click(); };
        // Enter in a line edit or combo box, or in a child of one, clicks the default button. A
        // combo whose list is open keeps Enter for choosing.
        if (isField(target) || isField(target->parentWidget())) {
            if (auto* c = qobject_cast<QComboBox*>(target); c && c->view() && c->view()->isVisible())
                return {};
            QAbstractButton* d = usable(Varsayilan);
            if (!d)
                return {};
            auto* date = qobject_cast<DateBox*>(target);
            // For a writable date box, takeText must return true before the default button is
            // clicked.
            return [d, date] {
                if (!date || date->isReadOnly() || date->takeText())
                    d->click();
            };
        }
        return {};
    default:
        return {};
    }
}

std::optional<History::Filter> WindowKeys::historySubject() const
{
    // The window's callback wins. Otherwise the focused grid is used, then the first grid of this
    // window, if its table is audited.
    if (m_history)
        return m_history();
    DataGrid* grid = nullptr;
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* p = focus && focus->window() == m_window ? focus : nullptr; p && p != m_window; p = p->parentWidget())
        if (auto* g = qobject_cast<DataGrid*>(p); g && History::audited(g->model()->table())) {
            grid = g;
            break;
        }
    if (!grid)
        for (DataGrid* g : m_window->findChildren<DataGrid*>())
            if (History::audited(g->model()->table()) && g->window() == m_window) {
                grid = g;
                break;
            }
    if (!grid)
        return std::nullopt;
    History::Filter f;
    f.table = Schema::table(grid->model()->table()).name;
    // With no current row, or a key of 0, the filter covers the table's whole history.
    const qint64 id = grid->currentRow() >= 0 ? grid->currentKey().toLongLong() : 0;
    if (id == 0)
        return f; // the table's whole history
    // The row's document: a voucher's posting shows the voucher's history.
    try {
        // The stored row is read to find its document. If the row is empty or an AppError is
        // thrown, the filter stays on the table and this row's id.
        const QVariantMap row = grid->model()->database().fetch(f.table, id);
        if (!row.isEmpty()) {
            const Table& t = Schema::table(f.table);
            const auto document = History::documentOf(t, id, row);
            // The filter then names the document alone, without a table.
            f.table.clear();
            f.document = document.first;
            f.id = document.second;
            return f;
        }
    } catch (const AppError&) {
        // Shown as the row alone.
    }
    f.id = id;
    return f;
}

bool WindowKeys::openHistory()
{
    const std::optional<History::Filter> f = historySubject();
    // A document not saved yet has no history.
    if (!f || (m_history && f->id == 0))
        return false;
    return GecmisPenceresi::ac(*f);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Every Show reaches prepare(), which returns at once after the first time.
    if (watched == m_window && event->type() == QEvent::Show)
        prepare();
    return false;
}

bool WindowKeys::routeKey(QWidget* target, QEvent* event)
{
    const std::function<void()> action = actionFor(target, static_cast<QKeyEvent*>(event));
    if (!action)
        return false;
    // Accepting a ShortcutOverride makes Qt deliver the key as a plain key press, so no shortcut
    // takes it. The action runs only on the KeyPress that follows, and returning true keeps the
    // widget from seeing either event.
    event->accept();
    if (event->type() == QEvent::KeyPress)
        action();
    return true;
}

} // namespace savu
