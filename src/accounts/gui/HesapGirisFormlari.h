// The six entry dialogs of the account transactions window under the class
// names the program has always used for them. They differ only in their
// kind; everything else is HesapGirisFormu.
#pragma once

#include "accounts/gui/HesapGirisFormu.h"

namespace savu {

// "Cari Borç"
class CariBorcFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit CariBorcFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::CariBorc, parent, db)
    {
    }
};

// "Cari Tahsil"
class CariAlacakFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit CariAlacakFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::CariAlacak, parent, db)
    {
    }
};

// "Personel Ödeme Fişi"
class PersonelBorcFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit PersonelBorcFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::PersBorc, parent, db)
    {
    }
};

// "Personel Alacak Fişi"
class PersonelAlacakFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit PersonelAlacakFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::PersAlacak, parent, db)
    {
    }
};

// "Muh. Tahsilat"
class MuhTahsilatFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit MuhTahsilatFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::MuhTahsilat, parent, db)
    {
    }
};

// "Muh. Tediye(Ödeme)"
class MuhTediyeFormu : public HesapGirisFormu {
    Q_OBJECT
public:
    explicit MuhTediyeFormu(QWidget* parent = nullptr, Database* db = nullptr)
        : HesapGirisFormu(GirisTuru::MuhTediye, parent, db)
    {
    }
};

// The dialog of a kind, new.
HesapGirisFormu* yeniGirisFormu(GirisTuru tur, QWidget* parent = nullptr, Database* db = nullptr);

} // namespace savu
