#pragma once

#include <QLineEdit>
#include <QValidator>

// Keeps a one-line field within the bytes its card field stores (a character
// beyond the code page takes its reference's bytes), the way a maximum length
// keeps it within characters: typing stops at the limit, and of a paste or
// an input method's text only the whole characters that fit come in.
class TStoredWidthValidator : public QValidator {
    Q_OBJECT
public:
    TStoredWidthValidator(int maxBytes, QLineEdit *edit);
    State validate(QString &input, int &pos) const override;

private:
    int m_maxBytes;
    mutable QString m_last; // the text before the change being validated
};

// Limits the field to maxBytes as stored, and to as many characters.
void SetStoredWidth(QLineEdit *edit, int maxBytes);
