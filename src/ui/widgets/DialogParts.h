#pragma once

#include "ui/widgets/Widgets.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>

class TLinkButton;

// A banner picture laid out from an icon and real words, so the wording is
// exact and a screen reader can read it: the icon square at the left, the
// words beside it, centred vertically.
QWidget *MakeBanner(QWidget *parent, const QString &objectName, const QString &iconName, const QString &text,
                    const QRect &geometry, const QFont &font, QColor color);

// The help, information and credits windows: each has one link, with a
// picture beside it, that hands a text to the shell, and a "Chiudi" button.
// The links share one look and one mouse behaviour.
class TLinkWindow : public TDialogWindow {
    Q_OBJECT
protected:
    TLinkButton *lnkWeb = nullptr;
    QPushButton *btnClose = nullptr;

    using TDialogWindow::TDialogWindow;
    // Builds the link beside picture, and the close button, on parent.
    void BuildLink(QWidget *parent, QWidget *picture, const QString &text, const QString &description,
                   const QRect &link, const QRect &close);
    // What a click on the link hands to TMisc::Open.
    virtual QString LinkCommand() const = 0;

private slots:
    void btnCloseClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};
