// The "?" button beside a look-up field: opens the card window the field
// picks from (customers, vehicles, staff), so a card that is missing can be
// added without leaving the entry; on return the look-up lists hold it (the
// card windows refresh the shared lists after every save). F4 in the field
// does the same, as look-ups commonly do.
//
// The card window is shown through WindowRegistry::show, which keeps it
// usable when the entry is a modal dialog.
#pragma once

#include <QToolButton>

namespace savu {

class CardButton : public QToolButton {
    Q_OBJECT
public:
    // `window`: the registered name of the card window ("CariKart", "AracKart1").
    CardButton(const QString& window, const QString& toolTip, QWidget* parent = nullptr);

    // F4 in `field` (or in any editor inside it) presses the button.
    void attachTo(QWidget* field);
    QString windowName() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_window;
};

} // namespace savu
