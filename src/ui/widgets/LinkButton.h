#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// The link colours shared by the help, information and credits windows.
QColor LinkRestColor(); // dark blue: at rest and right after a click
QColor LinkHeldColor(); // orange: while a mouse button is held on the link or its picture

// A text link: underlined Tahoma text in the colour the window gives it, a
// hand cursor, and reachable from the keyboard (Space or Enter presses it).
class TLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    TLinkButton(QWidget *parent, const QString &objectName, const QString &text);
    QColor Color() const { return m_color; }
    void SetColor(QColor color);
    QSize sizeHint() const override;

signals:
    // Any mouse button, where pressed() and released() answer the left one only.
    void mouseDown();
    void mouseUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor m_color;
};

// Lets the picture beside a link act as the link: a press or release of any
// mouse button on it calls down or up, and a left click calls click. The
// picture itself never changes.
void AttachLinkPicture(QWidget *picture, std::function<void()> down, std::function<void()> up,
                       std::function<void()> click);
