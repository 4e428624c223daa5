// The keys of a card window's toolbar, the same in every card window:
// Insert "Yeni Ekle", F2 "Kaydet", Esc "Vazgeç", Ctrl+Delete "Sil", each
// shown in its button's tooltip. The keys act wherever the focus is in the
// window, also in a text box (which would otherwise take Ctrl+Delete as
// "delete to the end of the word").
#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace savu {

class CardKeys : public QObject {
    Q_OBJECT
public:
    // Any button may be null (a window without that command).
    static void install(
        QWidget* window, QAbstractButton* yeni, QAbstractButton* kaydet, QAbstractButton* vazgec, QAbstractButton* sil);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CardKeys(QWidget* window);
    void give(QAbstractButton* button, QKeyCombination key);
    QAbstractButton* buttonFor(QEvent* keyEvent) const;

    QWidget* m_window;
    QHash<int, QPointer<QAbstractButton>> m_buttons;
};

} // namespace savu
