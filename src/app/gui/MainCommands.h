// What each command of the main window opens: the one place that ties a menu
// item (by its objectName) to the window it shows (by its instance name in
// the WindowRegistry). A window arriving later is wired by registering it
// under the name below; if its command needs a preparation (a requery, a
// preset date), give the window a slot of the name in `before`/`after`, or
// replace the step here with a typed call.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace savu {

struct MainCommand {
    enum Mode { Show, ShowModal, Call };

    QString action; // objectName of the menu item
    QString window; // instance name in the WindowRegistry
    Mode mode = Show;
    std::function<void(QWidget*)> before; // runs on the window first
    std::function<void(QWidget*)> after; // runs once it is shown
    bool waitCursor = false;
};

// A report-template item of the "Dizaynlar" menu.
struct DesignCommand {
    QString action;
    QString templateName; // base name in the Dizayn folder; empty: the item does nothing
};

class MainCommands {
public:
    static const QList<MainCommand>& all();
    static const MainCommand* find(const QString& action);
    static const QList<DesignCommand>& designs();

    // Toolbar buttons run the command of a menu item.
    static QString commandOfButton(const QString& button);

    // Steps for `before`/`after`.
    // Calls the window's slot of that name (no arguments); a window without
    // it is shown anyway and the miss is logged.
    static std::function<void(QWidget*)> slot(const char* name);
    // Sets the window's date box (DateBox) of that objectName to today.
    static std::function<void(QWidget*)> dateToday(const char* editor);

    // Opens a template in the report designer; set by the report engine.
    using Designer = std::function<void(QWidget* parent, const QString& templateName)>;
    static void setReportDesigner(Designer designer);
    static const Designer& reportDesigner();
};

} // namespace savu
