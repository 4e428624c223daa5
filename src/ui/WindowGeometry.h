// Remembers where each window was and how big it was, between runs. A window
// handed to track() before it is first shown gets its last geometry back,
// and has it saved whenever it is hidden or closed. Stored under the section
// "Pencereler" of the file given to setStorage(); without a storage nothing
// is read or written (tests).
#pragma once

#include <QObject>
#include <QSettings>
#include <QString>

class QWidget;

namespace savu {

class WindowGeometry : public QObject {
    Q_OBJECT
public:
    static void setStorage(const QString& file, QSettings::Format format = QSettings::IniFormat);
    static void clearStorage();

    // Keyed by the window's objectName (its instance name). Safe to call
    // again for the same window.
    static void track(QWidget* window);
    static void save(QWidget* window);
    // False when nothing was stored for it.
    static bool restore(QWidget* window);
    // Places `window` centred on `owner`, kept whole on the owner's screen:
    // a dialog of a small window near the screen's edge must not open half
    // outside it.
    static void centreOn(QWidget* window, const QWidget* owner);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace savu
