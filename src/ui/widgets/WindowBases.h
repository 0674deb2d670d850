#pragma once

// The three kinds of window: kept, dialog and fixed-size kept.

#include <QColor>
#include <QDialog>
#include <QList>
#include <QWidget>

class QAbstractButton;

// Kept windows: maximized, a design client area, a centred panel of fixed size.
class TKeptWindow : public QWidget {
    Q_OBJECT
public:
    TKeptWindow(const QString &objectName, const QString &caption, QSize panelSize, QColor top, QColor bottom);
    QWidget *Panel() const { return m_panel; }

signals:
    void shown();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void FormShow() {}

private:
    QWidget *m_panel;
    QColor m_top;
    QColor m_bottom;
};

// Dialog windows: fixed size, no title-bar buttons, a gradient background.
class TDialogWindow : public QDialog {
    Q_OBJECT
public:
    TDialogWindow(QWidget *owner, const QString &objectName, const QString &caption, QSize clientSize, QColor top,
                  QColor bottom, bool centreOnOwner);

protected:
    void showEvent(QShowEvent *event) override;
    virtual void FormShow() {}
    // Escape presses the window's closing button, so it does exactly what that
    // button does; a window without one ignores it.
    void keyPressEvent(QKeyEvent *event) override;
    // A button that closes the window; of several, Escape presses the first one
    // on show (a window may swap panels, each with its own).
    void AddClosingButton(QAbstractButton *button) { m_closingButtons.append(button); }

private:
    QColor m_top;
    QColor m_bottom;
    bool m_centreOnOwner;
    QList<QAbstractButton *> m_closingButtons;
    void paintEvent(QPaintEvent *event) override;
};

// The panel a dialog centres its controls on.
QWidget *MakeCentredPanel(QWidget *window, QSize size);

// Kept windows of fixed size with no title-bar buttons (the password windows).
class TFixedWindow : public QWidget {
    Q_OBJECT
public:
    TFixedWindow(const QString &objectName, const QString &caption, QSize clientSize, QColor top, QColor bottom);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    virtual void FormShow() {}

private:
    QColor m_top;
    QColor m_bottom;
};
