/*
 * Turns two texts into one HTML string with the differing words styled in theme colours.
 * MarkedChanges joins the pieces from DiffWords in the order they come, and each piece goes
 * through DiffHtml first, so a "<" in a card shows as a character and not as markup.
 */
#include "ui/widgets/DiffMarks.h"

#include "editor/WordDiff.h"
#include "ui/shell/Theme.h"

QString AddedStyle()
{
    return Theme::Sheet(QStringLiteral("background-color:@AddedFill; color:@AddedText;"));
}

QString RemovedStyle()
{
    return Theme::Sheet(
        QStringLiteral("background-color:@RemovedFill; color:@RemovedText; text-decoration:line-through;"));
}

QString DiffHtml(const QString &text)
{
    QString plain = text;
    // The pair goes first: replacing a lone CR before it would make two breaks out of one CR LF.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return plain.toHtmlEscaped();
}

QString MarkedChanges(const QString &before, const QString &after)
{
    QString html;
    for (const TDiffPiece &piece : DiffWords(before, after)) {
        switch (piece.kind) {
        case TDiffPiece::Same:
            html += DiffHtml(piece.text);
            break;
        case TDiffPiece::Added:
            // Both values go into one arg call, so a "%1" or "%2" inside the card's text is not
            // taken for a placeholder.
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(AddedStyle(), DiffHtml(piece.text));
            break;
        case TDiffPiece::Removed:
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(RemovedStyle(), DiffHtml(piece.text));
            break;
        }
    }
    return html;
}

const QStringList &CardFieldLabels()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList names = {QStringLiteral("Titolo"),       QStringLiteral("Categoria"),
                                      QStringLiteral("Creatore"),     QStringLiteral("Data creazione"),
                                      QStringLiteral("Testo prompt"), QStringLiteral("Scopo"),
                                      QStringLiteral("Note"),         QStringLiteral("Completato")};
    return names;
}
