// The customer look-up of the voucher window: an editable box over the
// customer list that keys on the customer code and shows "code — title".
// Typing a code, or a part of a title that only one customer has, and
// leaving the box (Enter, Tab, a click elsewhere) picks that customer; the
// drop-down list picks with the mouse or the arrow keys. A part that more
// than one customer has opens the drop-down with only those, to pick from. Keying on the code
// means two customers with the same title can never be confused.
#pragma once

#include <QComboBox>

namespace savu {

class CariListesi;

class CariSecici : public QComboBox {
    Q_OBJECT
public:
    // `liste` is shared by every look-up of the window. The chosen customer
    // survives a refresh of the list.
    explicit CariSecici(CariListesi* liste, QWidget* parent = nullptr);

    // Shows a customer. A code that is not in the list (a deleted card) is
    // kept as it is with its stored title, so reopening a voucher never
    // changes it.
    void setCari(const QString& kod, const QString& unvan);
    void temizle() { setCari({}, {}); }
    QString kod() const { return m_kod; }
    QString unvan() const { return m_unvan; }
    // False while the typed text names no customer, or more than one.
    bool gecerli() const { return m_gecerli; }
    // Reads the typed text into a customer; returns gecerli().
    bool cozumle();

signals:
    void cariDegisti();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void hidePopup() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sec(int row);
    void isaretle(bool gecerli, const QString& ipucu = {});
    // Opens the drop-down with only these customers in it, the first one
    // current: the arrows and Enter pick one.
    void eslesenleriGoster(const QList<int>& rows);

    CariListesi* m_liste;
    QString m_kod;
    QString m_unvan;
    bool m_gecerli = true;
    bool m_suzulmus = false;
};

} // namespace savu
