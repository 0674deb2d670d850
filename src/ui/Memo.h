#pragma once

#include <QPlainTextEdit>

// The multi-line memo. Its text, as stored cards hold it, has CR LF behind
// every line, the last one included; on screen the lines are plain lines.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent);

    // The stored form: each line followed by CR LF ("" for an empty memo).
    QString Text() const;
    // Splits at CR LF, LF or CR; a final line break ends the last line.
    void SetText(const QString &text);

    void SetMaxLength(int length) { m_maxLength = length; }
    int MaxLength() const { return m_maxLength; }

private:
    int m_maxLength = 0;
};
