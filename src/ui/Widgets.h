#pragma once

// The small kit of looks the windows share: gradient backgrounds and
// rectangles, pictures used as buttons, highlight rectangles and the field look.

#include <QAbstractItemView>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

QFont MakeFont(const QString &family, int pixelSize, bool bold = false, bool underline = false);
// Courier New, or the monospaced font that stands in for it.
QFont MonospaceFont(int pixelSize);

// A rectangle with a vertical gradient (or a plain fill) and an optional border.
class TGradientPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget *parent, QColor top = Qt::white, QColor bottom = Qt::white);
    void SetColors(QColor top, QColor bottom);
    void SetBorder(QColor color, int width = 1);
    // A border that fades from one colour to another, as the highlight rectangles have.
    void SetBorderGradient(QColor from, QColor to, int width);
    void SetRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_top;
    QColor m_bottom;
    QColor m_border = Qt::transparent;
    QColor m_borderTo = Qt::transparent;
    int m_borderWidth = 0;
    qreal m_radius = 0;
};

// A picture used as a button: an SVG icon, optionally with its text drawn as
// real text, a hand cursor, and an accessible name.
class TPictureButton : public QToolButton {
    Q_OBJECT
public:
    TPictureButton(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                   const QString &accessibleName);
    void SetTextFont(const QFont &font, QColor color);
    void SetIconPixels(int size);
};

// A label with a given font and colour; every window uses plenty of them.
QLabel *MakeLabel(QWidget *parent, const QString &objectName, const QString &text, const QFont &font,
                  QColor color = Qt::black, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A picture from the resources (SVG), scaled to its place.
QLabel *MakePicture(QWidget *parent, const QString &objectName, const QString &iconName, const QRect &geometry,
                    const QString &description = QString());

// The look of the editable fields: alice blue with a sky-blue border, yellow
// while the field has the focus.
void ApplyFieldLook(QWidget *edit, int pixelSize = 16, bool bold = true);

// Shows highlight while watched has the focus and hides it otherwise.
void AttachFocusHighlight(QWidget *watched, QWidget *highlight);

// Calls action when Enter or Return is pressed in edit; the key goes no further.
void OnEnterKey(QWidget *edit, std::function<void()> action);

// Qt makes the first row of a list current, unselected, when the list gets the
// focus; an arrow key then moves nowhere and nothing gets selected. With this,
// an arrow, Home or End key on a list with no selection selects the current row.
void SelectCurrentOnNavigationKey(QAbstractItemView *view);

// Calls action whenever the mouse moves over (or enters) widget.
void OnMouseMove(QWidget *widget, std::function<void()> action);

// Calls action on mouse press / release on widget (any button).
void OnMousePress(QWidget *widget, std::function<void()> action);
void OnMouseRelease(QWidget *widget, std::function<void()> action);
void OnClick(QWidget *widget, std::function<void()> action);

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
    // Keep Escape from closing what the user must close with its own button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor m_top;
    QColor m_bottom;
    bool m_centreOnOwner;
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
