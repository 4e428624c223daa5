// The six entry dialogs of the account transactions window under the class
// names the program has always used for them. They differ only in their
// kind; everything else is THesapGirisForm.
#pragma once

#include "accounts/gui/THesapGirisForm.h"

namespace savu {

// "Cari Borç"
class TCariBorcForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TCariBorcForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::CariBorc, parent, db)
    {
    }
};

// "Cari Tahsil"
class TCariAlacakForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TCariAlacakForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::CariAlacak, parent, db)
    {
    }
};

// "Personel Ödeme Fişi"
class TPerBorcForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TPerBorcForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::PersBorc, parent, db)
    {
    }
};

// "Personel Alacak Fişi"
class TPerAlacakForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TPerAlacakForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::PersAlacak, parent, db)
    {
    }
};

// "Muh. Tahsilat"
class TMuhTahForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TMuhTahForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::MuhTahsilat, parent, db)
    {
    }
};

// "Muh. Tediye(Ödeme)"
class TMuhTedForm1 : public THesapGirisForm {
    Q_OBJECT
public:
    explicit TMuhTedForm1(QWidget* parent = nullptr, Database* db = nullptr)
        : THesapGirisForm(GirisTuru::MuhTediye, parent, db)
    {
    }
};

// The dialog of a kind, new.
THesapGirisForm* yeniGirisFormu(GirisTuru tur, QWidget* parent = nullptr, Database* db = nullptr);

} // namespace savu
