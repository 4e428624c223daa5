// The manual's window: the pages of the "Kullanım Kılavuzu" in a browser of
// the program's own, so it works without a network and without a browser
// installed, with back and forward as in a web browser.
#pragma once

#include <QWidget>

class QTextBrowser;

namespace savu {

class KilavuzPenceresi : public QWidget {
    Q_OBJECT
public:
    explicit KilavuzPenceresi(QWidget* parent = nullptr);

    // A page of the manual folder, "page.html" or "page.html#part".
    void showPage(const QString& folder, const QString& page);
    QTextBrowser* browser() const { return m_browser; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* m_browser;
    QString m_folder;
};

} // namespace savu
