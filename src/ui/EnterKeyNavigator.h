// Enter moves to the next control in tab order, as Tab does, in entry
// windows: users type a field, press Enter, type the next. Installed on the
// editors a window has when install() is called. Memos keep Enter for new
// lines, buttons and grids keep their own meaning of Enter; the key is
// consumed, so it never also presses the window's default button.
#pragma once

#include <QObject>

class QWidget;

namespace savu {

class EnterKeyNavigator : public QObject {
    Q_OBJECT
public:
    static EnterKeyNavigator* install(QWidget* window);
    // Adds an editor created after install().
    void watch(QWidget* editor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit EnterKeyNavigator(QWidget* window);
};

} // namespace savu
