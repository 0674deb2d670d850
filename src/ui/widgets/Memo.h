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
    // The cursor before the first character and the first line in view.
    void ShowFromStart();

    // The most the user can bring in by typing, pasting or dropping, counted
    // as the bytes the text takes when stored (a character beyond the code
    // page takes its reference's) but a line break as one; 0 for no limit.
    // Text the program sets with SetText is never cut.
    void SetMaxLength(int length) { m_maxLength = length; }
    int MaxLength() const { return m_maxLength; }
    // What the memo holds, counted as the limit counts.
    int Length() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // Whether incoming, put in place of the selection and of the replaced
    // characters before it, leaves the memo within its limit.
    bool Fits(const QString &incoming, int replaced = 0) const;

    int m_maxLength = 0;
};
