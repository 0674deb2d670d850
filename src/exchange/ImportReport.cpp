/*
 * Turns an import plan into the Italian text of the preview: a description of the source, a list
 * of counts and a list of the rows behind them. It reads the plan without changing it and touches
 * neither the file nor the archive, so the counts can be built again whenever the choice about
 * duplicates changes. The closing line of the counts comes from PlannedOutcome and
 * ImportSummaryText, which keeps its wording the same as the real import's.
 */
#include "exchange/ImportReport.h"

#include "base/Formatting.h"

namespace {

QString SeparatorName(char separator)
{
    switch (separator) {
    case ';':
        return QStringLiteral("punto e virgola");
    case '\t':
        return QStringLiteral("tabulazione");
    case ',':
        return QStringLiteral("virgola");
    default:
        return QStringLiteral("'%1'").arg(QLatin1Char(separator));
    }
}

// An empty list adds nothing, not even its heading. The callback returns a row's text without
// indentation, which is added here.
template <class Item, class Line>
void AppendSection(QStringList &out, const QString &heading, const std::vector<Item> &items, Line line)
{
    if (items.empty())
        return;
    // An empty entry becomes a blank line when the list is joined; the first section gets none
    // before it.
    if (!out.isEmpty())
        out += QString();
    out += heading;
    const std::size_t shown = std::min<std::size_t>(items.size(), kImportDetailRows);
    for (std::size_t i = 0; i < shown; ++i)
        out += QStringLiteral("  ") + line(items[i]);
    // With 501 items, 500 are listed and the rest reads "... e un'altra"; with 503 it reads "... e
    // altre 3".
    if (items.size() > shown)
        out += items.size() - shown == 1 ? QStringLiteral("  ... e un'altra")
                                         : QStringLiteral("  ... e altre %1").arg(items.size() - shown);
}

} // namespace

QString ImportSourceDescription(const TImportSource &source, const QString &fileName)
{
    if (source.Kind() == TImportSource::Format::Json)
        return QStringLiteral("%1: JSON, UTF-8").arg(fileName);
    // The three texts are filled in by one arg call, so a file name containing "%2" is shown as it
    // is.
    return QStringLiteral("%1: CSV, %2, separatore %3")
        .arg(fileName, source.EncodingName(), SeparatorName(source.Separator()));
}

QStringList ImportSummaryLines(const TImportPlan &plan, bool withDuplicates)
{
    // The plan's totals include duplicate rows. With 10 incomplete cards, 4 of them duplicates,
    // the line shows 10 when duplicates are imported and 6 when they are skipped.
    const auto less = [withDuplicates](auto total, auto inDuplicates) {
        return withDuplicates ? total : total - inDuplicates;
    };
    // Counts cut fields, while the summary at the end counts cards: a row with two cut fields adds
    // 2 here and 1 there.
    int cuts = 0;
    for (const TImportCut &cut : plan.cuts)
        cuts += withDuplicates || !cut.duplicate;
    const int duplicates = static_cast<int>(plan.duplicates.size());
    const TImportOutcome planned = PlannedOutcome(plan, withDuplicates);
    QStringList lines = {
        QStringLiteral("Schede che saranno aggiunte all'archivio: %1").arg(plan.ToAdd(withDuplicates)),
        QStringLiteral("Duplicati di schede gi\u00E0 presenti: %1%2")
            .arg(duplicates)
            .arg(duplicates == 0  ? QString()
                 : withDuplicates ? QStringLiteral(" (saranno importati)")
                                  : QStringLiteral(" (saranno saltati)")),
        QStringLiteral("Righe scartate perch\u00E9 senza titolo o senza testo del prompt: %1").arg(plan.skipped.size()),
        QStringLiteral("Campi che saranno tagliati ai limiti della scheda: %1").arg(cuts),
        QStringLiteral("Schede senza categoria o senza scopo, segnate come da completare: %1")
            .arg(less(plan.incomplete, plan.inDuplicates.incomplete)),
        QStringLiteral("Schede senza data di creazione, che avranno la data di oggi: %1")
            .arg(less(plan.datedToday, plan.inDuplicates.datedToday)),
    };
    // The same line the import reports when it is done, set apart.
    lines += QString();
    lines += ImportSummaryText(planned);
    return lines;
}

QString ImportDetailsText(const TImportPlan &plan, TImportSource::Format format)
{
    const bool json = format == TImportSource::Format::Json;
    const QString where = json ? QStringLiteral("Elemento") : QStringLiteral("Riga");
    // The %1 is left open here and filled for each duplicate with the line of the earlier row.
    const QString earlier =
        json ? QStringLiteral("come l'elemento %1 del file") : QStringLiteral("come la riga %1 del file");
    QStringList out;
    AppendSection(out, QStringLiteral("Duplicati (stesso titolo e stesso testo del prompt):"), plan.duplicates,
                  [&](const TImportDuplicate &d) {
                      // PlanImport sets one of card and sameLine and leaves the other 0, so a card
                      // of 0 means that the row repeats an earlier one of the file.
                      const QString of = d.card > 0 ? QStringLiteral("come la scheda %1 dell'archivio").arg(d.card)
                                                    : earlier.arg(d.sameLine);
                      // The title comes from the imported file, so it goes in last, together with
                      // of: a "%1" inside it would be replaced by any arg call that followed.
                      return QStringLiteral("%1 %2: %3 (%4)").arg(where).arg(d.line).arg(d.title, of);
                  });
    // Lists the cuts of duplicate rows too, as the choice about duplicates is not known here; the
    // count in ImportSummaryLines can therefore be smaller.
    AppendSection(out, QStringLiteral("Campi che saranno tagliati:"), plan.cuts, [&](const TImportCut &c) {
        return QStringLiteral("%1 %2: %3, %4 caratteri (al massimo %5)")
            .arg(where)
            .arg(c.line)
            .arg(ExchangeFieldName(c.field))
            .arg(c.length)
            .arg(ExchangeFieldLimit(c.field));
    });
    AppendSection(out, QStringLiteral("Righe scartate:"), plan.skipped, [&](const TImportSkip &s) {
        QString text = QStringLiteral("%1 %2: %3").arg(where).arg(s.line).arg(s.reason);
        if (!s.text.isEmpty())
            text += QStringLiteral(" (%1)").arg(s.text);
        return text;
    });
    // The names stand on one line of their own, outside AppendSection, so the limit on rows does
    // not apply to them.
    if (!plan.unusedColumns.isEmpty()) {
        if (!out.isEmpty())
            out += QString();
        out += (json ? QStringLiteral("Chiavi non usate, che nessun campo della scheda accoglie: ")
                     : QStringLiteral("Colonne non usate, che nessun campo della scheda accoglie: ")) +
               plan.unusedColumns.join(QStringLiteral(", "));
    }
    return out.join(QLatin1Char('\n'));
}
