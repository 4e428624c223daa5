// A status text that scrolls from right to left, for the hint line of the
// login dialog. text() stays the whole sentence; only the painting moves.
#pragma once

#include <QBasicTimer>
#include <QLabel>

namespace savu {

class MarqueeLabel : public QLabel {
    Q_OBJECT
public:
    explicit MarqueeLabel(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QBasicTimer m_timer;
    int m_offset = 0;
};

} // namespace savu
