#pragma once

#include <QLabel>

// A label whose content a screen reader must hear: its accessible name is its
// current text, the fixed words that say what it shows are its description,
// and every change of the text is announced.
class TLiveLabel : public QLabel {
    Q_OBJECT
public:
    TLiveLabel(QWidget *parent, const QString &objectName, const QString &description);

    // These hide QLabel's own, which change the text without a word to a screen reader.
    void setText(const QString &text);
    void clear();
};
