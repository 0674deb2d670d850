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

    // The most characters the user can bring in by typing, pasting or
    // dropping, a line break counting as one; 0 for no limit. Text the program
    // sets with SetText is never cut.
    void SetMaxLength(int length) { m_maxLength = length; }
    int MaxLength() const { return m_maxLength; }
    // The characters the memo holds, a line break counting as one.
    int Length() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // How many characters an insertion at the cursor may bring in, counting
    // the selection it replaces.
    int Room() const;

    int m_maxLength = 0;
};
