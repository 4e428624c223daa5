// "Araç Kartı": the vehicle cards (TBLArac). Its list is the plate look-up
// of vouchers, entry dialogs, expenses, card spending and the monthly
// report; the driver is picked from the staff list. The window stays open
// after saving.
#pragma once

#include "ui/CardWindow.h"

namespace savu {

class AracKartPenceresi : public CardWindow {
    Q_OBJECT
public:
    explicit AracKartPenceresi(QWidget* parent = nullptr);

protected:
    QVariantMap checked(const QVariantMap& values, qint64 id) const override;
};

} // namespace savu
