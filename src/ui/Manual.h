// The user's manual ("Kullanım Kılavuzu"): Turkish HTML pages built with the
// program and installed beside it. F1 in any window opens that window's page;
// the pages a window leads to are listed in the manual's own file
// "pencereler.txt" (window name, page), so a new window needs a line there
// and a page, never code. The manual is read from files, not compiled in:
// the screenshots are most of its weight, and the installed pages are the
// same ones a browser shows.
#pragma once

#include <QString>

class QWidget;

namespace savu {

class Manual {
public:
    static inline const QString WindowName = QStringLiteral("Kilavuz1");
    static inline const QString IndexPage = QStringLiteral("index.html");
    static inline const QString PageListFile = QStringLiteral("pencereler.txt");

    // The folder holding index.html: "kilavuz" beside the program (a build),
    // else ../share/doc/savu/kilavuz from it (the package). Empty when
    // neither holds the manual.
    static QString folder();
    static void setFolder(const QString& folder); // tests; empty: look again

    // "page.html" or "page.html#part" for a window's name; empty when the
    // manual names no page for it.
    static QString pageOf(const QString& windowName);

    // Shows the manual's window at `page` (index when empty). False, after
    // telling the user, when the manual is not installed.
    static bool open(QWidget* from, const QString& page = {});
    // The page of `window` or of the first window it belongs to that has
    // one; the index otherwise.
    static bool openFor(QWidget* window);

    // Registers the manual's window and makes F1 open the page of the
    // window it is pressed in. Once, after the application object exists.
    static void install();
};

} // namespace savu
