// "Personel Kart": the staff cards (TBLPersonel). Its list is the staff
// look-up of the personnel entry dialogs and of the vehicle card's driver.
// Saving or cancelling closes the window.
#pragma once

#include "ui/CardWindow.h"

namespace savu {

class ImageBox;

class PersonelKartPenceresi : public CardWindow {
    Q_OBJECT
public:
    explicit PersonelKartPenceresi(QWidget* parent = nullptr);

    ImageBox* picture() const { return m_picture; }

private:
    ImageBox* m_picture;
};

} // namespace savu
